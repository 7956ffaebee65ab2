#include "common/settings_file.h"

#include <windows.h>

#include "base/text.h"
#include "common/change_record.h"

namespace {

// One read with a buffer of `size` characters; returns the length the system reported.
DWORD ReadInto(std::string& buffer, DWORD size, const std::string& file, const std::string& section,
               const std::string& key) {
  buffer.assign(size, ' ');
  return GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), size, file.c_str());
}

}  // namespace

std::string ReadIniValue(const std::string& fileName, const std::string& section, const std::string& key) {
  std::string file = ToAnsi(fileName), sect = ToAnsi(section), name = ToAnsi(key);
  std::string buffer;
  DWORD length = ReadInto(buffer, 255, file, sect, name);
  // The system returns size - 1 or size - 2 when it had to cut the value.
  if (length >= 253) length = ReadInto(buffer, 1001, file, sect, name);
  return FromAnsi(std::string_view(buffer).substr(0, length));
}

bool WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                   const std::string& value, bool verify) {
  const std::string before = ChangeRecordStarted() ? ReadIniValue(fileName, section, key) : std::string();
  BOOL written = WritePrivateProfileStringA(ToAnsi(section).c_str(), ToAnsi(key).c_str(), ToAnsi(value).c_str(),
                                            ToAnsi(fileName).c_str());
  if (written && ChangeRecordStarted() && before != value)
    RecordChange(fileName + " [" + section + "] " + key, before, value);
  if (!verify) return written != FALSE;
  return EqualsIgnoringCase(ReadIniValue(fileName, section, key), value);
}
