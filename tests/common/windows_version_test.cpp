/*
 * Checks the name and number made from a Windows version record. SetVersionRecordFunction puts a
 * function in place of the system call, so each row of the table can pose as another Windows;
 * passing null brings the system's own record back. That function is shared by the process, so
 * whoever sets it has to reset it.
 */
#include "common/windows_version.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
  unsigned long platform, major, minor;
  std::string name;
  // One hundred times the platform plus the version read as a decimal: platform 2, version 5.1
  // gives 205.1. Minor versions 9 and 90 therefore both give 104.9, and 10 gives 104.1; the name
  // is made from the minor version itself and keeps them apart.
  double number;
};

class WindowsVersionTest : public ::testing::TestWithParam<VersionCase> {
 protected:
  // Runs after a failed test too, so the lambda with its reference to the case never outlives it.
  ~WindowsVersionTest() override { SetVersionRecordFunction(nullptr); }
};

TEST_P(WindowsVersionTest, NameAndNumber) {
  const VersionCase& c = GetParam();
  SetVersionRecordFunction([&](VersionRecord& record) {
    record.platformId = c.platform;
    record.majorVersion = c.major;
    record.minorVersion = c.minor;
    record.buildNumber = 1234;
    return true;
  });
  EXPECT_EQ(WindowsVersionName(), c.name);
  EXPECT_DOUBLE_EQ(WindowsVersionNumber(), c.number);
  EXPECT_EQ(PlatformId(), c.platform);
  // Only the lowest bit counts, so platform 3 is taken for Windows 9x as well as platform 1.
  EXPECT_EQ(IsWindows9x(), (c.platform & 1) == 1);
}

// Unlisted minor versions of a known major one get a family name with the numbers added, such as
// "WXP 5.3". From major version 7 on the name is empty while the number still works.
INSTANTIATE_TEST_SUITE_P(Table, WindowsVersionTest,
                         ::testing::Values(VersionCase{1, 4, 0, "W95", 104},
                                           VersionCase{1, 4, 9, "W95", 104.9},
                                           VersionCase{1, 4, 10, "W98", 104.1},
                                           VersionCase{1, 4, 90, "WME", 104.9},
                                           VersionCase{2, 3, 51, "WNT 3.51", 203.51},
                                           VersionCase{2, 4, 0, "WNT 4.0", 204},
                                           VersionCase{2, 5, 0, "WNT 2000", 205},
                                           VersionCase{2, 5, 1, "WXP", 205.1},
                                           VersionCase{2, 5, 2, "W2003", 205.2},
                                           VersionCase{2, 5, 3, "WXP 5.3", 205.3},
                                           VersionCase{2, 6, 0, "WVista", 206},
                                           VersionCase{2, 6, 1, "W7", 206.1},
                                           VersionCase{2, 6, 2, "WVista 6.2", 206.2},
                                           VersionCase{2, 6, 3, "WVista 6.3", 206.3},
                                           VersionCase{2, 7, 0, "", 207},
                                           VersionCase{2, 10, 0, "", 210},
                                           VersionCase{3, 1, 2, "W3.1.2", 301.2}));

TEST(WindowsVersion, FailedCallCountsAsZero) {
  SetVersionRecordFunction([](VersionRecord& record) {
    record.platformId = 2;  // whatever a failed call left behind is not used
    record.majorVersion = 6;
    return false;
  });
  // Platform, major and minor are all taken as 0 and joined by points, in the form the table's
  // "W3.1.2" has for an unknown platform.
  EXPECT_EQ(WindowsVersionName(), "W0.0.0");
  EXPECT_EQ(WindowsVersionNumber(), 0);
  EXPECT_EQ(PlatformId(), 0u);
  EXPECT_FALSE(IsWindows9x());
  SetVersionRecordFunction(nullptr);
}

TEST(WindowsVersion, SystemRecordIsReadByDefault) {
  // Wine reports an NT-family Windows of 2000 or later.
  EXPECT_EQ(PlatformId(), 2u);
  EXPECT_GE(WindowsVersionNumber(), 205);
}

}  // namespace
