// A library planted beside a program, as any user who can write into a server's shared Lib
// folder could drop one. The shipped programs restrict the library search before anything of
// theirs runs (base/library_search.h), so that a load by name never finds it there.
//
// Checked on the real executables: each is started from a folder holding the planted library
// and, once it waits for the user, made to load the library by name from a thread injected into
// it, as a late load by the shell, the common controls or the theme code would. A program
// without the restriction, in the same place, loads it.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "base/text.h"
#include "base/unique_handle.h"
#include "tests/support/child_process.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/test_files.h"

namespace {

const char* const kPlanted = "tslplant.dll";
// Far beyond a program's start on a loaded machine.
constexpr DWORD kGuardMilliseconds = 120000;

// The planted library's record of the processes that loaded it.
std::string LoadRecord(const std::string& folder) { return ReadWholeFile(folder + kPlanted + ".loaded"); }

void Plant(const std::string& folder) {
  ASSERT_TRUE(CopyFileW(Widen(ProgramsFolder() + "planted_library.plant").c_str(), Widen(folder + kPlanted).c_str(),
                        FALSE));
}

std::string CopyProgram(const std::string& program, const std::string& folder) {
  const std::string copy = folder + program;
  EXPECT_TRUE(CopyFileW(Widen(ProgramsFolder() + program).c_str(), Widen(copy).c_str(), FALSE)) << program;
  return copy;
}

BOOL CALLBACK FindVisibleWindowOf(HWND window, LPARAM found) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  auto* search = reinterpret_cast<std::pair<DWORD, bool>*>(found);
  if (owner != search->first || !IsWindowVisible(window)) return TRUE;
  search->second = true;
  return FALSE;
}

// Whether the process shows a window (a message box included) within the guard: only a program
// that has started its own work shows one. (Wine may report a process idle while it is still
// loading, before its entry point ran, so WaitForInputIdle cannot tell.)
bool ShowsAWindow(HANDLE process) {
  std::pair<DWORD, bool> search{GetProcessId(process), false};
  for (const ULONGLONG began = GetTickCount64(); GetTickCount64() - began < kGuardMilliseconds; Sleep(50)) {
    EnumWindows(FindVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
    if (search.second) return true;
  }
  return false;
}

// Makes the running process load `library` by name from a thread of its own, as a late load
// inside it would; false when the injection itself failed.
bool LoadInside(HANDLE process, const std::wstring& library) {
  const size_t size = (library.size() + 1) * sizeof(wchar_t);
  void* name = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (name == nullptr || !WriteProcessMemory(process, name, library.c_str(), size, nullptr)) return false;
  // kernel32 lies at the same address in every process.
  auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
  const UniqueHandle thread(CreateRemoteThread(process, nullptr, 0, loadLibrary, name, 0, nullptr));
  if (!thread.valid()) return false;
  const bool ended = WaitForSingleObject(thread.get(), kGuardMilliseconds) == WAIT_OBJECT_0;
  VirtualFreeEx(process, name, 0, MEM_RELEASE);
  return ended;
}

TEST(LibrarySearch, APlantedLibraryIsFoundBeforeTheRestrictionAndNeverAfter) {
  struct Case {
    const char* name;
    bool besideTheProgram;  // otherwise in the program's current folder
  } cases[] = {{"beside the program", true}, {"in the current folder", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder planted;
    Plant(planted.path());
    const std::string probe = c.besideTheProgram ? CopyProgram("library_search_probe.exe", planted.path())
                                                 : ProgramsFolder() + "library_search_probe.exe";
    ChildProcess run({Widen(probe), Widen(kPlanted)}, {.folder = Widen(planted.path())});
    EXPECT_EQ(run.WaitForExit(kGuardMilliseconds), 1u) << "1: found before only; 3: also after";
    EXPECT_EQ(LoadRecord(planted.path()), Narrow(Widen(probe)) + "\r\n") << "loaded once, before";
  }
}

TEST(LibrarySearch, EveryShippedProgramRestrictsItBeforeItWaitsForTheUser) {
  // Without an installation each program waits on its first message box.
  RemoveInstallationTraces();
  struct Case {
    const char* program;
    std::vector<std::wstring> arguments;
    bool restricted;
  } cases[] = {
      {"Tsl110_EMS.exe", {}, true},
      {"Tsl110_TI.exe", {}, true},
      {"Tsl110_Verif.exe", {}, true},
      {"Tsl110_USD.exe", {}, true},
      {"Tsl110_redXP.exe", {}, true},
      // A program of ours without the restriction, to show the check would see a load.
      {"robot_target.exe", {L"window"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    TempFolder folder;
    Plant(folder.path());
    std::vector<std::wstring> line = {Widen(CopyProgram(c.program, folder.path()))};
    line.insert(line.end(), c.arguments.begin(), c.arguments.end());
    ChildProcess program(line, {.folder = Widen(folder.path())});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(ShowsAWindow(program.handle())) << "the program never showed a window";
    ASSERT_TRUE(LoadInside(program.handle(), Widen(kPlanted)));
    EXPECT_EQ(!LoadRecord(folder.path()).empty(), !c.restricted) << LoadRecord(folder.path());
    program.Kill(0);
  }
}

}  // namespace
