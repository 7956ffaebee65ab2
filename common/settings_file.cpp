#include "common/settings_file.h"

#include <windows.h>

#include "base/system_error.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/change_record.h"
#include "common/proposed_changes.h"
#include "common/run_outcome.h"

namespace {

// One read with a buffer of `size` characters; returns the length the system reported.
DWORD ReadInto(std::string& buffer, DWORD size, const std::string& file, const std::string& section,
               const std::string& key) {
  buffer.assign(size, ' ');
  return GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), size, file.c_str());
}

// Why the settings file could not be written, found by looking: its path, or an existing file
// that this process cannot open for writing (held without sharing, read-only). Empty when it can.
std::string SettingsFileRefusal(const std::string& fileName) {
  wchar_t windows[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  std::wstring path = Widen(fileName);
  if (fileName.find('\\') == std::string::npos && length > 0 && length < MAX_PATH)
    path = std::wstring(windows) + L"\\" + path;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  if (attributes & FILE_ATTRIBUTE_READONLY) return SystemError(ERROR_ACCESS_DENIED).Format();
  const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid() ? std::string() : SystemError(GetLastError()).Format();
}

}  // namespace

std::string ReadIniValue(const std::string& fileName, const std::string& section, const std::string& key) {
  if (const auto proposed = ProposedSettingsValue(fileName, section, key)) return *proposed;
  std::string file = ToAnsi(fileName), sect = ToAnsi(section), name = ToAnsi(key);
  std::string buffer;
  DWORD length = ReadInto(buffer, 255, file, sect, name);
  // The system returns size - 1 or size - 2 when it had to cut the value.
  if (length >= 253) length = ReadInto(buffer, 1001, file, sect, name);
  return FromAnsi(std::string_view(buffer).substr(0, length));
}

bool WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                   const std::string& value, bool verify) {
  const std::string before = ReadIniValue(fileName, section, key);
  // A value already as it should be is left alone: the file is not even rewritten. (An empty
  // value is written all the same: it cannot be told from a missing key.)
  if (!value.empty() && before == value) return true;
  const std::string named = fileName + " [" + section + "] " + key;
  if (ProposesChanges()) {
    if (const std::string refusal = SettingsFileRefusal(fileName); !refusal.empty()) {
      NoteFailure("No se podría escribir " + named + ". " + refusal);
      return false;
    }
    ProposeSettingsValue(fileName, section, key, value);
    if (before != value) RecordChange(named, before, value);
    return true;
  }
  const BOOL written = WritePrivateProfileStringA(ToAnsi(section).c_str(), ToAnsi(key).c_str(),
                                                  ToAnsi(value).c_str(), ToAnsi(fileName).c_str());
  const DWORD error = written ? ERROR_SUCCESS : GetLastError();
  // The record tells what the file holds now, not what was asked of it.
  const std::string after = ReadIniValue(fileName, section, key);
  if (after != before) RecordChange(named, before, after);
  const bool same = EqualsIgnoringCase(after, value);
  if (!written)
    NoteFailure("No se pudo escribir " + named + ". " + SystemError(error).Format());
  else if (!same)
    NoteFailure("El valor " + named + " no quedó como se escribió: " + value);
  return verify ? same : written != FALSE;
}
