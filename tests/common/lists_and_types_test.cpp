/*
 * Covers LookupPair, which searches a flat list of alternating keys and values, and the
 * installation type functions, which turn a type's code into its position, display name, stored
 * spelling and recorded type. Codes match in any letter case throughout. One table, run row by row
 * as a parameterised test, holds what each code should give; list positions and recording have
 * tests of their own.
 */
#include <gtest/gtest.h>

#include "common/installation_types.h"
#include "common/lookup_pair.h"

namespace {

const std::vector<std::string> kPositions = {"MONOUSUARIO", "0", "SERVIDOR", "1", "SERVIDOR-SL", "2", "RED", "3"};

// Works on its own copy, so kPositions stays without a default. The added pair comes last, the
// only place where "True" acts as one.
std::vector<std::string> WithDefault(std::vector<std::string> list, const std::string& value) {
  list.push_back("True");
  list.push_back(value);
  return list;
}

TEST(LookupPair, FindsTheValueAfterTheFirstEqualKey) {
  EXPECT_EQ(LookupPair("SERVIDOR", {"MONOUSUARIO", "0", "SERVIDOR", "1", "True", "0"}), "1");
  EXPECT_EQ(LookupPair("servidor-sl", kPositions), "2");
  // Case is ignored for accented letters too, and the first match wins even though a later key is
  // spelled exactly like the one sought.
  EXPECT_EQ(LookupPair("Sí", {"SÍ", "a", "Sí", "b"}), "a");
  EXPECT_EQ(LookupPair("x", {"x", "1", "x", "2"}), "1");
}

TEST(LookupPair, DefaultPairAnswersForAMissingKey) {
  EXPECT_EQ(LookupPair("TERMINAL", {"MONOUSUARIO", "0", "SERVIDOR", "1", "True", "0"}), "0");
  EXPECT_EQ(LookupPair("TERMINAL", WithDefault(kPositions, "9")), "9");
  // With no default pair, a missing key gives empty text.
  EXPECT_EQ(LookupPair("TERMINAL", kPositions), "");
  // "True" counts as the default only as the last pair's key.
  EXPECT_EQ(LookupPair("TERMINAL", {"True", "5", "RED", "3"}), "");
  EXPECT_EQ(LookupPair("TERMINAL", {}), "");
  // The key is found at index 2 but the list ends there, so the answer is empty.
  EXPECT_EQ(LookupPair("RED", {"MONOUSUARIO", "0", "RED"}), "");
}

struct TypeCase {
  std::string code;
  // Place in the type list, counted from 0, or -1 for a code that is not in it.
  int position;
  std::string displayName;
  // These vary separately: RED is known but neither local nor server, and MONOUSUARIO is local but
  // not a server.
  bool known, local, server;
  std::string canonical;  // as stored whatever case it was read in
};

class InstallationTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(InstallationTypeTest, Table) {
  const TypeCase& c = GetParam();
  EXPECT_EQ(TypePosition(c.code), c.position);
  // An unknown code is shown as it stands: TERMINAL-RED has position -1 and its own text as the
  // name.
  EXPECT_EQ(TypeDisplayName(c.code), c.displayName);
  EXPECT_EQ(IsKnownType(c.code), c.known);
  EXPECT_EQ(IsLocalType(c.code), c.local);
  EXPECT_EQ(IsServerType(c.code), c.server);
  EXPECT_EQ(CanonicalType(c.code), c.canonical);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, InstallationTypeTest,
    ::testing::Values(TypeCase{"MONOUSUARIO", 0, "MONOUSUARIO", true, true, false, "MONOUSUARIO"},
                      TypeCase{"SERVIDOR", 1, "SERVIDOR", true, true, true, "SERVIDOR"},
                      TypeCase{"SERVIDOR-SL", 2, "SERVIDOR S/L", true, true, true, "SERVIDOR-SL"},
                      TypeCase{"RED", 3, "TERMINAL DE RED LOCAL", true, false, false, "RED"},
                      TypeCase{"Servidor-sl", 2, "SERVIDOR S/L", true, true, true, "SERVIDOR-SL"},
                      TypeCase{"red", 3, "TERMINAL DE RED LOCAL", true, false, false, "RED"},
                      TypeCase{"TERMINAL-RED", -1, "TERMINAL-RED", false, false, false, "TERMINAL-RED"},
                      TypeCase{"", -1, "", false, false, false, ""}));

TEST(InstallationTypes, PositionsOfTheTypeList) {
  // The order must agree with TypePosition: SERVIDOR-SL is at index 2 here and has position 2 in
  // the table above.
  const std::vector<std::string> expected = {"MONOUSUARIO", "SERVIDOR", "SERVIDOR-SL", "RED"};
  for (int position = 0; position < kInstallationTypeCount; ++position)
    EXPECT_EQ(TypeAtPosition(position), expected[position]);
  EXPECT_EQ(TypeAtPosition(-1), "");
  // Four types fill positions 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(TypeAtPosition(4), "");
}

TEST(InstallationTypes, SingleUserIsRecordedAsServer) {
  EXPECT_EQ(TypeToRecord("MONOUSUARIO"), "SERVIDOR");
  EXPECT_EQ(TypeToRecord("monousuario"), "SERVIDOR");
  EXPECT_EQ(TypeToRecord("SERVIDOR-SL"), "SERVIDOR-SL");
  EXPECT_EQ(TypeToRecord("RED"), "RED");
  // Recorded in the table's spelling.
  EXPECT_EQ(TypeToRecord("servidor"), "SERVIDOR");
  EXPECT_EQ(TypeToRecord("Red"), "RED");
  EXPECT_TRUE(IsType("red", kTypeNetworkTerminal));
  // The whole code has to match: SERVIDOR-SL passes IsServerType, yet it is not kTypeServer.
  EXPECT_FALSE(IsType("SERVIDOR-SL", kTypeServer));
}

}  // namespace
