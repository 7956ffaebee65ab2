#include <windows.h>
#include <shlobj.h>

#include <vector>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/windows_version.h"
#include "install/modInstalar.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/shell_links.h"
#include "tests/support/test_files.h"

namespace {

const std::string kGroup = "Velmora";
const std::string kLinkName = "Tessaline 1.10";

// Where a scripted toolkit puts its links, whatever it is asked.
enum class Placement { UserGroup, AllUsersGroup, LooseInUserFolder };

struct MakerCall {
  std::string folderName;
  long privateFlag;
  bool operator==(const MakerCall&) const = default;
};

void PrintTo(const MakerCall& call, std::ostream* out) { *out << "(\"" << call.folderName << "\", " << call.privateFlag << ")"; }

// Plays one of the toolkit's behaviours in place of the maker and records its calls.
class ScriptedToolkit {
 public:
  ScriptedToolkit(Placement placement, const std::string& userFolder, const std::string& allUsersFolder) {
    SetShellLinkMaker([=, this](const std::string& folderName, const std::string& linkName, const std::string& target,
                                const std::string&, long privateFlag, const std::string&) {
      calls_.push_back({folderName, privateFlag});
      std::string folder = placement == Placement::AllUsersGroup ? allUsersFolder : userFolder;
      if (placement != Placement::LooseInUserFolder && !folderName.empty()) folder += folderName + "\\";
      MakeFolder(folder);
      WriteWholeFile(folder + linkName + ".lnk", "vínculo a " + target);
      return 1L;
    });
  }
  ~ScriptedToolkit() { SetShellLinkMaker(nullptr); }
  ScriptedToolkit(const ScriptedToolkit&) = delete;
  ScriptedToolkit& operator=(const ScriptedToolkit&) = delete;

  const std::vector<MakerCall>& calls() const { return calls_; }

 private:
  std::vector<MakerCall> calls_;
};

class ShortcutTest : public ::testing::Test {
 protected:
  ShortcutTest() {
    // The caller creates the group folder first.
    MakeFolder(userFolder_ + kGroup);
    WriteWholeFile(target_, "MZ");
  }
  void SetUp() override { ASSERT_FALSE(EqualsIgnoringCase(userFolder_, allUsersFolder_)); }
  ~ShortcutTest() override {
    for (const std::string& folder : {userFolder_, allUsersFolder_}) {
      RemoveTree(folder + kGroup);
      DeleteFileW(Widen(folder + kLinkName + ".lnk").c_str());
    }
    DeleteFileW(Widen(DesktopCopy()).c_str());
  }

  std::string GroupedLink(const std::string& programsFolder) const { return programsFolder + kGroup + "\\" + kLinkName + ".lnk"; }
  std::string LooseLink(const std::string& programsFolder) const { return programsFolder + kLinkName + ".lnk"; }

  // The shortcut shows once: grouped in `folder`, in no other place of either Start menu.
  void ExpectOnlyLinkIn(const std::string& folder) const {
    for (const std::string& menu : {userFolder_, allUsersFolder_}) {
      EXPECT_EQ(PathExists(GroupedLink(menu)), EqualsIgnoringCase(menu, folder)) << GroupedLink(menu);
      EXPECT_FALSE(PathExists(LooseLink(menu))) << LooseLink(menu);
    }
  }
  std::string DesktopCopy() const { return ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + kLinkName + ".lnk"; }

  const std::string userFolder_ = ShellFolder(CSIDL_PROGRAMS);
  const std::string allUsersFolder_ = ShellFolder(CSIDL_COMMON_PROGRAMS);
  TempFolder temp_;
  const std::string target_ = temp_.path() + "Tessa110.exe";
  ScriptedMessageBoxes boxes_;  // the routine shows nothing
};

struct PlacementCase {
  const char* name;
  Placement placement;
  bool windows9x;
  std::vector<MakerCall> calls;
  bool endsInAllUsersFolder;
};

class ToolkitPlacementTest : public ShortcutTest, public ::testing::WithParamInterface<PlacementCase> {
 protected:
  ~ToolkitPlacementTest() override { SetVersionRecordFunction(nullptr); }
};

TEST_P(ToolkitPlacementTest, EndsWithTheGroupedLink) {
  const PlacementCase& c = GetParam();
  if (c.windows9x)
    SetVersionRecordFunction([](VersionRecord& record) {
      record = {.majorVersion = 4, .minorVersion = 10, .platformId = 1};
      return true;
    });
  ScriptedToolkit toolkit(c.placement, userFolder_, allUsersFolder_);
  std::string programsFolder;

  EXPECT_EQ(CreateProgramShortcut(kGroup, kLinkName, target_, "$(Programs)", false, programsFolder), 0);

  EXPECT_EQ(toolkit.calls(), c.calls);
  const std::string expectedFolder = c.endsInAllUsersFolder ? allUsersFolder_ : userFolder_;
  EXPECT_TRUE(EqualsIgnoringCase(programsFolder, expectedFolder)) << programsFolder;
  EXPECT_EQ(ReadWholeFile(GroupedLink(expectedFolder)), "vínculo a " + target_);
  ExpectOnlyLinkIn(expectedFolder);
  EXPECT_FALSE(PathExists(DesktopCopy()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolkitPlacementTest,
    ::testing::Values(
        PlacementCase{"PerUserGroup", Placement::UserGroup, false, {{"Velmora", 0}}, false},
        PlacementCase{"PerUserGroupOnWindows98", Placement::UserGroup, true, {{"Velmora", -1}}, false},
        // Four tries against the user's menu, then one against all users' menu.
        PlacementCase{"AllUsersGroup",
                      Placement::AllUsersGroup,
                      false,
                      {{"Velmora", 0}, {"Velmora", -1}, {"", 0}, {"", -1}, {"Velmora", 0}},
                      true},
        PlacementCase{"LooseLink", Placement::LooseInUserFolder, false, {{"Velmora", 0}, {"Velmora", -1}, {"", 0}}, false}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(ShortcutTest, TheDesktopCopyReplacesAnOlderOne) {
  ScriptedToolkit toolkit(Placement::UserGroup, userFolder_, allUsersFolder_);
  WriteWholeFile(DesktopCopy(), "vínculo anterior");
  std::string programsFolder = userFolder_;

  EXPECT_EQ(CreateProgramShortcut(kGroup, kLinkName, target_, "$(Programs)", true, programsFolder), 0);

  EXPECT_EQ(ReadWholeFile(DesktopCopy()), "vínculo a " + target_);
}

// Our own maker: the private flag picks the Start menu, the link opens its target.
TEST_F(ShortcutTest, OurMakerMakesLinksThatOpenTheirTarget) {
  std::string programsFolder;

  EXPECT_EQ(CreateProgramShortcut(kGroup, kLinkName, target_, "$(Programs)", true, programsFolder), 0);

  EXPECT_TRUE(EqualsIgnoringCase(LinkTarget(GroupedLink(userFolder_)), target_)) << LinkTarget(GroupedLink(userFolder_));
  EXPECT_TRUE(EqualsIgnoringCase(LinkTarget(DesktopCopy()), target_));
  // On Windows NT the first call (private flag false) went to all users' menu: the link made
  // there on the way is gone, so the shortcut shows once.
  ExpectOnlyLinkIn(userFolder_);
  EXPECT_TRUE(EqualsIgnoringCase(programsFolder, userFolder_));
}

// What an earlier run left twice goes from the other menu; a loose link of the same name that
// was there before is somebody else's and stays.
TEST_F(ShortcutTest, AnEarlierDuplicateInTheOtherMenuGoesALooseLinkOfOthersStays) {
  MakeFolder(allUsersFolder_ + kGroup);
  WriteWholeFile(GroupedLink(allUsersFolder_), "vínculo de una ejecución anterior");
  WriteWholeFile(LooseLink(allUsersFolder_), "vínculo de otro");
  ScriptedToolkit toolkit(Placement::UserGroup, userFolder_, allUsersFolder_);
  std::string programsFolder = userFolder_;

  EXPECT_EQ(CreateProgramShortcut(kGroup, kLinkName, target_, "$(Programs)", false, programsFolder), 0);

  EXPECT_EQ(ReadWholeFile(GroupedLink(userFolder_)), "vínculo a " + target_);
  EXPECT_FALSE(PathExists(GroupedLink(allUsersFolder_)));
  EXPECT_EQ(ReadWholeFile(LooseLink(allUsersFolder_)), "vínculo de otro");
}

}  // namespace
