#include "db/jet_signature.h"

#include <windows.h>

#include <cstring>

#include "common/text.h"

namespace db {

bool IsJetDatabaseFile(const std::string& path) {
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char header[19] = {};
  DWORD read = 0;
  BOOL ok = ReadFile(file, header, sizeof header, &read, nullptr);
  CloseHandle(file);
  static const char kSignature[19] = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a', 'n', 'd', 'a',
                                      'r',  'd',  ' ',  'J',  'e', 't', ' ', 'D', 'B'};
  return ok && read == sizeof header && std::memcmp(header, kSignature, sizeof header) == 0;
}

}  // namespace db
