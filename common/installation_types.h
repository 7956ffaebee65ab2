// The four installation types of the main program: their codes as stored, their places in the
// type changer's list, their display names and the groups the programs decide by. Codes are
// always compared ignoring letter case and always written exactly as here.
#pragma once

#include <string>

inline constexpr const char* kTypeSingleUser = "MONOUSUARIO";
inline constexpr const char* kTypeServer = "SERVIDOR";
inline constexpr const char* kTypeServerSL = "SERVIDOR-SL";  // handled exactly like SERVIDOR
inline constexpr const char* kTypeNetworkTerminal = "RED";

inline constexpr int kInstallationTypeCount = 4;

// True when the two codes are the same type (letter case ignored).
bool IsType(const std::string& code, const char* type);
// One of the four codes.
bool IsKnownType(const std::string& code);
// MONOUSUARIO, SERVIDOR or SERVIDOR-SL.
bool IsLocalType(const std::string& code);
// SERVIDOR or SERVIDOR-SL.
bool IsServerType(const std::string& code);

// The code at a position of the type list (0 MONOUSUARIO, 1 SERVIDOR, 2 SERVIDOR-SL, 3 RED); empty for a position outside 0 to 3.
std::string TypeAtPosition(int position);
// The position of a code in the type list; -1 for a code that is none of the four.
int TypePosition(const std::string& code);

// The name shown to the user ("SERVIDOR S/L", "TERMINAL DE RED LOCAL", ...); a code that is
// none of the four is returned unchanged.
std::string TypeDisplayName(const std::string& code);

// The code as the type table spells it ("servidor" gives "SERVIDOR"); a code that is none of
// the four is returned unchanged.
std::string CanonicalType(const std::string& code);

// The type recorded when a change to `code` is applied, in the table's spelling: MONOUSUARIO is
// recorded as SERVIDOR.
std::string TypeToRecord(const std::string& code);
