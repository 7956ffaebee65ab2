/*
 * Reads back what the start probe records and puts copies of it where a program under test will
 * start them. A test calls PlaceProbe, runs the program, then WaitForProbeStarts, which polls
 * ProbeStarts until enough lines exist. They share only the ".started" file beside the probe;
 * placing a probe again leaves it, so earlier starts still count.
 */
#include "tests/release/start_probe_record.h"

#include <exdisp.h>
#include <shlobj.h>

#include <sstream>

#include "base/com_scope.h"
#include "base/text.h"
#include "common/path_text.h"
#include "tests/support/test_files.h"

namespace {

// Far beyond a start, or the desktop shell's own start, on a loaded machine.
constexpr int kGuardMilliseconds = 120000;

}  // namespace

std::vector<ProbeStart> ProbeStarts(const std::string& program) {
  std::vector<ProbeStart> starts;
  std::istringstream lines(ReadWholeFile(program + ".started"));
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string parent;
    ProbeStart start;
    // Tabs split the fields, so an ended parent keeps its place: "412\t\tC:\\" gives parent 412,
    // an empty name and folder "C:\\".
    std::getline(fields, parent, '\t');
    std::getline(fields, start.parentName, '\t');
    std::getline(fields, start.folder);
    start.parent = std::stoul(parent);
    starts.push_back(start);
  }
  return starts;
}

std::vector<ProbeStart> WaitForProbeStarts(const std::string& program, size_t expected) {
  for (int waited = 0; waited < kGuardMilliseconds; waited += 100) {
    std::vector<ProbeStart> starts = ProbeStarts(program);
    if (starts.size() >= expected) return starts;
    Sleep(100);
  }
  // One last read after the final sleep; it may hold fewer than `expected`, so callers check the
  // size.
  return ProbeStarts(program);
}

void PlaceProbe(const std::string& path, bool asksForAdministrator) {
  MakeFolder(FolderOf(path));
  const std::string probe = ProgramsFolder() + (asksForAdministrator ? "start_probe_admin.exe" : "start_probe.exe");
  CopyFileW(Widen(probe).c_str(), Widen(path).c_str(), FALSE);
}

bool DesktopShellAnswers() {
  const ComScope com;
  bool answers = false;
  for (int waited = 0; !answers && waited < kGuardMilliseconds; waited += 200) {
    IShellWindows* windows = nullptr;
    // Creation fails until the shell has registered its window list, hence up to 600 tries 200 ms
    // apart.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&windows)))) {
      windows->Release();
      answers = true;
    } else {
      Sleep(200);
    }
  }
  return answers;
}
