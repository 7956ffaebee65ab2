// Which Windows is running, from the system's version record. Tests give the record through
// SetVersionRecordFunction.
#pragma once

#include <functional>
#include <string>

// The fields of the version record (OSVERSIONINFOA) the programs use.
struct VersionRecord {
  unsigned long majorVersion = 0;
  unsigned long minorVersion = 0;
  unsigned long buildNumber = 0;
  unsigned long platformId = 0;  // 1 = Windows 95/98/Me, 2 = Windows NT
  std::string servicePack;
};

// Fills the record; false when the call fails (all numbers then count as 0).
using VersionRecordFunction = std::function<bool(VersionRecord& record)>;
// Replaces the system's version call; an empty function restores it.
void SetVersionRecordFunction(VersionRecordFunction function);

// Short code of the running Windows: "W95", "W98", "WME", "WNT 4.0", "WNT 2000", "WXP", "W2003",
// "WVista", "W7", "WVista 6.2" (Windows 8 and later as most programs see them), ...; empty for
// major version 7 or more on the NT line.
std::string WindowsVersionName();

// Platform × 100 + major version, with the minor version after the decimal point: 205.1 for
// Windows XP, 205 for Windows 2000, 104.1 for Windows 98.
double WindowsVersionNumber();

// The platform identifier; 0 when the call fails.
unsigned long PlatformId();

// True on the Windows 95/98/Me family (odd platform identifier).
bool IsWindows9x();
