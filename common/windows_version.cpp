/*
 * Turns the system's version record into a short name, a number or a platform test. Each query
 * reads the record anew through CurrentRecord, which prefers the function set by
 * SetVersionRecordFunction, so a replacement affects the very next query.
 */
#include "common/windows_version.h"

#include <windows.h>

#include <charconv>
#include <cstring>

#include "base/text.h"

namespace {

VersionRecordFunction& Replacement() {
  // Created on first use, so it is ready even if another file's static initialization sets it.
  static VersionRecordFunction function;
  return function;
}

bool SystemVersionRecord(VersionRecord& record) {
  static_assert(sizeof(OSVERSIONINFOA) == 148);
  OSVERSIONINFOA info = {};
  // The call fails unless the size is filled in beforehand.
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return false;
  record.majorVersion = info.dwMajorVersion;
  record.minorVersion = info.dwMinorVersion;
  record.buildNumber = info.dwBuildNumber;
  record.platformId = info.dwPlatformId;
  record.servicePack = FromAnsi(std::string(info.szCSDVersion, strnlen(info.szCSDVersion, sizeof info.szCSDVersion)));
  return true;
}

VersionRecord CurrentRecord() {
  VersionRecord record;
  bool read = Replacement() ? Replacement()(record) : SystemVersionRecord(record);
  // After a failure a fresh record is returned, dropping any fields a replacement had already
  // filled.
  return read ? record : VersionRecord();
}

std::string NtName(unsigned long major, unsigned long minor) {
  const std::string m = std::to_string(minor);
  if (major <= 3) return "NT 3." + m;
  if (major == 4) return "NT 4." + m;
  if (major == 5) {
    if (minor == 0) return "NT 2000";
    if (minor == 1) return "XP";
    if (minor == 2) return "2003";
    return "XP 5." + m;
  }
  // Only major version 6 gets this far, because WindowsVersionName answers 7 and above itself.
  if (minor == 0) return "Vista";
  if (minor == 1) return "7";
  return "Vista 6." + m;
}

}  // namespace

void SetVersionRecordFunction(VersionRecordFunction function) { Replacement() = std::move(function); }

std::string WindowsVersionName() {
  const VersionRecord v = CurrentRecord();
  if (v.platformId == VER_PLATFORM_WIN32_WINDOWS) {
    if (v.minorVersion < 10) return "W95";
    if (v.minorVersion == 10) return "W98";
    return "WME";
  }
  if (v.platformId == VER_PLATFORM_WIN32_NT) {
    if (v.majorVersion >= 7) return {};
    return std::string("W") + NtName(v.majorVersion, v.minorVersion);
  }
  // Neither known platform: a failed read, all zeros, comes out as "W0.0.0".
  return std::string("W") + std::to_string(v.platformId) + "." + std::to_string(v.majorVersion) + "." +
         std::to_string(v.minorVersion);
}

double WindowsVersionNumber() {
  const VersionRecord v = CurrentRecord();
  // The minor version is read as decimals: 4.10 gives 104.1, 4.90 gives 104.9.
  const std::string text =
      std::to_string(v.platformId * 100 + v.majorVersion) + "." + std::to_string(v.minorVersion);
  double number = 0;
  // Unlike strtod, from_chars ignores the locale, so the point is read as the decimal separator
  // everywhere. Platform 2, version 5.1 becomes "205.1".
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

unsigned long PlatformId() { return CurrentRecord().platformId; }

// Platform 1 is odd, while 2 and the 0 of a failed read are even, so an unknown system counts as
// not 9x.
bool IsWindows9x() { return (PlatformId() & 1) != 0; }
