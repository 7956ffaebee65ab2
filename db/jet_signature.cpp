/*
 * Sorts a path into one of three kinds from its attributes and its first 19 bytes. The attributes
 * are asked for first, so that a missing path or a folder is told apart from a file that is there
 * but cannot be opened or read.
 */
#include "db/jet_signature.h"

#include <windows.h>

#include <cstring>

#include "base/text.h"
#include "base/unique_handle.h"

namespace db {
namespace {

// Errors that mean "nothing there": the engine's own open reports them as a file not found.
bool MeansNotThere(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return true;
    default: return false;
  }
}

}  // namespace

DatabaseFileKind ClassifyDatabaseFile(const std::string& path, unsigned long& systemError) {
  // Stays 0 for Jet and Other; a nonzero code goes with Unreadable.
  systemError = 0;
  const std::wstring widePath = Widen(path);
  const DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (MeansNotThere(error)) return DatabaseFileKind::Other;
    // Errors outside the list above, such as access denied, do not show that the file is missing,
    // so they are passed on.
    systemError = error;
    return DatabaseFileKind::Unreadable;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return DatabaseFileKind::Other;

  // Read with the sharing a database engine grants, so that a file in ordinary use can be read.
  UniqueHandle file(CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    systemError = GetLastError();
    return DatabaseFileKind::Unreadable;
  }
  char header[19] = {};
  DWORD read = 0;
  if (!ReadFile(file.get(), header, sizeof header, &read, nullptr)) {
    systemError = GetLastError();
    return DatabaseFileKind::Unreadable;
  }
  static const char kSignature[19] = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a', 'n', 'd', 'a',
                                      'r',  'd',  ' ',  'J',  'e', 't', ' ', 'D', 'B'};
  // A file shorter than 19 bytes, even an empty one, is read without error but with a smaller
  // count, so it is Other and not Unreadable.
  return read == sizeof header && std::memcmp(header, kSignature, sizeof header) == 0 ? DatabaseFileKind::Jet
                                                                                       : DatabaseFileKind::Other;
}

}  // namespace db
