/*
 * Answers questions about installation types from one constant table. The lookups go through Find,
 * which ignores letter case and gives null for an unknown code; each caller turns that null into
 * its own answer: false, -1 or the code unchanged.
 */
#include "common/installation_types.h"

#include "base/text.h"

namespace {

struct InstallationType {
  const char* code;
  const char* displayName;
  bool local;   // the program folder is on a local disk
  bool server;  // network terminals reach its folder
};

// In the order of the type list.
constexpr InstallationType kTypes[kInstallationTypeCount] = {
    {kTypeSingleUser, "MONOUSUARIO", true, false},
    {kTypeServer, "SERVIDOR", true, true},
    {kTypeServerSL, "SERVIDOR S/L", true, true},
    {kTypeNetworkTerminal, "TERMINAL DE RED LOCAL", false, false},
};

const InstallationType* Find(const std::string& code) {
  for (const InstallationType& type : kTypes)
    if (EqualsIgnoringCase(code, type.code)) return &type;
  // A found entry points into the constant table, so it stays valid and its place can be worked
  // out from its address.
  return nullptr;
}

}  // namespace

bool IsType(const std::string& code, const char* type) { return EqualsIgnoringCase(code, type); }

bool IsKnownType(const std::string& code) { return Find(code) != nullptr; }

bool IsLocalType(const std::string& code) {
  const InstallationType* type = Find(code);
  return type && type->local;
}

bool IsServerType(const std::string& code) {
  const InstallationType* type = Find(code);
  return type && type->server;
}

std::string TypeAtPosition(int position) {
  // Checked before the table is indexed, since the position may come from a list with nothing
  // selected.
  if (position < 0 || position >= kInstallationTypeCount) return {};
  return kTypes[position].code;
}

int TypePosition(const std::string& code) {
  const InstallationType* type = Find(code);
  // The distance from the table's start is the position: "red" matches the fourth entry and gives
  // 3.
  return type ? static_cast<int>(type - kTypes) : -1;
}

std::string TypeDisplayName(const std::string& code) {
  const InstallationType* type = Find(code);
  return type ? type->displayName : code;
}

std::string CanonicalType(const std::string& code) {
  const InstallationType* type = Find(code);
  return type ? type->code : code;
}

std::string TypeToRecord(const std::string& code) {
  // "monousuario" gives "SERVIDOR" and "red" gives "RED"; an unknown code passes through
  // unchanged.
  return IsType(code, kTypeSingleUser) ? std::string(kTypeServer) : CanonicalType(code);
}
