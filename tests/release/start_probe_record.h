// What the start probe (start_probe.cpp) records of each of its starts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ProbeStart {
  DWORD parent = 0;
  std::string parentName;  // empty when the parent had already ended
  std::string folder;      // its current folder
};

// The starts recorded by the probe at `program`, oldest first.
std::vector<ProbeStart> ProbeStarts(const std::string& program);

// The starts once at least `expected` are recorded, or after 20 s.
std::vector<ProbeStart> WaitForProbeStarts(const std::string& program, size_t expected = 1);

// Places a copy of the probe (start_probe.exe, or start_probe_admin.exe, whose manifest asks
// for administrator rights) at `path`, creating its folder.
void PlaceProbe(const std::string& path, bool asksForAdministrator = false);

// Whether the desktop shell answers (its window list is registered); waits up to 20 s for a
// desktop process that is still starting.
bool DesktopShellAnswers();
