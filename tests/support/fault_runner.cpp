// fault_runner.exe: runs one routine that must survive a kill at any instant, and ends the
// process at the fault point the test chose, as a kill would (no clean-up of any kind).
//
//   fault_runner.exe share-check <step> <steps file>
//   fault_runner.exe catalogue-save <step> <steps file> <program folder> <scan folder>
//   fault_runner.exe installation-move <step> <steps file> <old folder> <new folder>
//   fault_runner.exe type-changer <step> <steps file>
//
// share-check runs the share check's start routine on the installation of Tessa110.ina;
// catalogue-save scans the scan folder as the loader's window does, with every new company
// marked, and saves; installation-move copies what a moved installation takes along (a file it
// cannot copy is recorded as a message); type-changer runs the type changer's window, for a
// robot to drive, as Tsl110_TI.exe runs it. Each step passed is appended to the steps file as
// it happens, one line each; the process ends right after step number <step> (0: none) with
// kKilledExitCode. The first line names the process. Message boxes are answered Yes or OK and
// their texts appended as "message <text>"; the programs started are appended as
// "started <path>", not started.
// <step> may also be "pause:<text>": right after the first step whose line holds <text> the
// process appends "paused" and waits, alive and holding what it holds, until the file
// "<steps file>.sigue" exists; then it goes on to its end.
#include <windows.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "catalogue_loader/catalogue_writer.h"
#include "catalogue_loader/company_scan.h"
#include "common/catalogue_connection.h"
#include "common/fault_point.h"
#include "common/program_start.h"
#include "share_check/modRedXP.h"
#include "tests/support/fault_runner.h"
#include "type_changer/moved_files.h"
#include "type_changer/type_changer_program.h"
#include "ui/message_box.h"

namespace {

UniqueHandle steps;

// Written through at once: the process may end at the next instant.
void Record(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(steps.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  FlushFileBuffers(steps.get());
}

void SaveCatalogueOf(const std::string& programFolder, const std::string& scanFolder) {
  if (!OpenCatalogueDatabase(programFolder, CatalogueVersionCheck::None)) return;
  db::Connection& catalogue = *CatalogueConnection();
  const LoaderFolders folders{programFolder, scanFolder};
  std::vector<CompanyRow> companies;
  CompanyIdentifiers identifiers(Now);
  if (ScanCompanyFolder(catalogue, folders, companies, identifiers) == ScanOutcome::Completed)
    SaveCatalogue(catalogue, folders, companies);
  CloseCatalogueDatabase();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const std::string routine = Narrow(argv[1]);
  const long stopAt = _wtol(argv[2]);
  steps.Reset(CreateFileW(argv[3], FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!steps.valid()) return 2;

  Record("process " + std::to_string(GetCurrentProcessId()));
  const std::wstring pauseMark = L"pause:";
  const std::string pauseAt =
      std::wstring(argv[2]).starts_with(pauseMark) ? Narrow(std::wstring(argv[2]).substr(pauseMark.size())) : "";
  const std::wstring goOn = std::wstring(argv[3]) + L".sigue";
  long passed = 0;
  bool paused = false;
  SetFaultPoint([&](const std::string& step) {
    Record(step);
    if (++passed == stopAt) TerminateProcess(GetCurrentProcess(), kKilledExitCode);
    if (paused || pauseAt.empty() || step.find(pauseAt) == std::string::npos) return;
    paused = true;
    Record("paused");
    while (GetFileAttributesW(goOn.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(50);
  });
  ui::SetMessageBoxFunction([](HWND, const std::string& text, const std::string&, UINT flags) {
    Record("message " + text);
    return (flags & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
  });
  SetProgramStartFunction([](const std::string& path) {
    Record("started " + path);
    return true;
  });

  if (routine == "share-check") {
    StartShareCheck();
  } else if (routine == "catalogue-save" && argc >= 6) {
    SaveCatalogueOf(Narrow(argv[4]), Narrow(argv[5]));
  } else if (routine == "installation-move" && argc >= 6) {
    CopyFailure failure;
    if (!CopyMovedFiles(Narrow(argv[4]), Narrow(argv[5]), failure))
      Record("message " + failure.from + ": " + failure.error.Format());
  } else if (routine == "type-changer") {
    RunTypeChangerProgram({});
  } else {
    return 2;
  }
  return 0;
}
