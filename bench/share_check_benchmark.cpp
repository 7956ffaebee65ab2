// What the share check costs against the least a durable re-creation can cost: one copy of the
// same file flushed to the disk, timed in the same run. Two such copies are timed, the system's
// (CopyFileW, then FlushFileBuffers) and the suite's own (CopyToNewFile, the copy the
// re-creation writes with); the faster of the two is the measure.
//
//   bench_share_check.exe [MB] [rounds] [folder]
//     Re-creates a database file of MB megabytes through the share check's own routine, and
//     shows when each of its steps ended in the best round. Also times the delete of a flushed
//     file of that size, which a re-creation makes (the old instance of the file goes) and a copy
//     does not.
//   bench_share_check.exe /programa[:PATH] [MB] [rounds] [folder]
//     Times the whole unattended share check, Tsl110_redXP.exe /silencioso (beside this program
//     unless PATH names it), on a scratch installation whose Tessa110.exe is MB megabytes. It
//     writes Tessa110.ina into the Windows folder for the runs, so it refuses to run where one is.
//
// Defaults: 200 MB, 9 rounds, the temporary folder. The disk is left to settle before each
// operation timed, and the re-creation and the copies take turns going first. Each round's
// figures are printed, then the best of each (the round least disturbed by whatever else the
// machine does). After every round the re-created file must hold its bytes.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/fault_point.h"
#include "common/file_copy.h"
#include "common/product.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/suite_programs.h"
#include "share_check/file_recreation.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kBlock = 1024 * 1024;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The best round: the one least disturbed by whatever else the machine is doing.
double Best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// 64-bit FNV-1a over the bytes, block by block.
unsigned long long Mix(unsigned long long hash, const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}
constexpr unsigned long long kHashStart = 14695981039346656037ull;

// Writes `megabytes` of bytes that do not repeat; their hash in `hash`.
bool WriteLargeFile(const std::string& path, int megabytes, unsigned long long& hash) {
  const UniqueHandle file(
      CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  std::vector<unsigned char> block(kBlock);
  unsigned value = 12345;
  hash = kHashStart;
  bool written = true;
  for (int i = 0; i < megabytes && written; ++i) {
    for (unsigned char& byte : block) byte = static_cast<unsigned char>((value = value * 1103515245u + 12345u) >> 16);
    hash = Mix(hash, block.data(), block.size());
    DWORD count = 0;
    written = WriteFile(file.get(), block.data(), kBlock, &count, nullptr) && count == kBlock;
  }
  return written && FlushFileBuffers(file.get());
}

// The hash of the file's bytes; 0 when it cannot be read.
unsigned long long HashOf(const std::string& path) {
  const UniqueHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return 0;
  std::vector<unsigned char> block(kBlock);
  unsigned long long hash = kHashStart;
  for (DWORD count = 0; ReadFile(file.get(), block.data(), kBlock, &count, nullptr) && count > 0;)
    hash = Mix(hash, block.data(), count);
  return hash;
}

// Lets the disk finish what the last operation left it (a deleted file's blocks handed back to a
// thin-provisioned disk go on costing after the delete returns), so that it is not charged to
// the next one timed.
void LetTheDiskSettle() { Sleep(3000); }

// One plain copy, then its data written to the disk.
bool CopyAndFlush(const std::string& from, const std::string& to) {
  if (!CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE)) return false;
  const UniqueHandle file(
      CreateFileW(Widen(to).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid() && FlushFileBuffers(file.get()) != FALSE;
}

// One flushed copy of each kind and the delete of a flushed file, each round's times.
struct FlushedCopies {
  std::vector<double> system, own, deletes;

  // The faster kind of copy, and the delete, of the best rounds.
  double Least() const { return std::min(Best(system), Best(own)); }
  double Delete() const { return Best(deletes); }

  // Times both kinds of copy of the file into `folder`, in turns, each deleted after (the delete
  // of the first timed).
  bool Time(const std::string& file, const std::string& folder, int round) {
    const std::string copy = folder + "copia.tmp";
    for (int turn = 0; turn < 2; ++turn) {
      const bool systems = (round + turn) % 2 == 0;
      LetTheDiskSettle();
      auto start = Clock::now();
      AppError error;
      if (!(systems ? CopyAndFlush(file, copy) : CopyToNewFile(file, copy, error))) {
        std::fprintf(stderr, "the flushed copy failed\n");
        return false;
      }
      (systems ? system : own).push_back(SecondsSince(start));
      start = Clock::now();
      DeleteFileW(Widen(copy).c_str());
      if (turn == 0) deletes.push_back(SecondsSince(start));
    }
    return true;
  }
  void PrintRound() const {
    std::printf("one flushed copy: CopyFileW %.3f s, CopyToNewFile %.3f s; a delete %.3f s\n", system.back(),
                own.back(), deletes.back());
  }
  void PrintBest() const {
    std::printf("one copy flushed to the disk, CopyFileW:     %.3f s\n", Best(system));
    std::printf("one copy flushed to the disk, CopyToNewFile: %.3f s\n", Best(own));
    std::printf("delete of a flushed file of that size:       %.3f s\n", Delete());
  }
};

std::string FolderOfThisProgram() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::string text = Narrow(std::wstring(path, length));
  return text.substr(0, text.rfind('\\') + 1);
}

std::string WindowsFolder() {
  wchar_t path[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(path, MAX_PATH);
  return Narrow(std::wstring(path, length)) + "\\";
}

// Runs the program with its arguments and waits for it; its exit code, or -1.
long RunAndWait(const std::string& program, const std::string& arguments) {
  std::wstring command = L"\"" + Widen(program) + L"\" " + Widen(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  const UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  return GetExitCodeProcess(process.hProcess, &code) ? static_cast<long>(code) : -1;
}

struct Settings {
  int megabytes = 200;
  int rounds = 9;
  std::string folder;   // ending with a backslash
  std::string program;  // the share check, when the whole program is timed
};

int BenchRecreation(const Settings& settings) {
  const std::string lib = settings.folder + kToolFolder;
  const std::string database = settings.folder + kSecondDatabaseFile;
  CreateDirectoryW(Widen(lib).c_str(), nullptr);
  unsigned long long hash = 0;
  if (!WriteLargeFile(database, settings.megabytes, hash)) {
    std::fprintf(stderr, "cannot write %d MB into %s\n", settings.megabytes, settings.folder.c_str());
    return 1;
  }

  std::vector<double> recreations;
  FlushedCopies copies;
  // When each step of the re-creation ended, in the best round so far.
  std::string steps, bestSteps;
  auto recreate = [&] {
    LetTheDiskSettle();
    const auto start = Clock::now();
    steps.clear();
    SetFaultPoint([&](const std::string& step) {
      char time[32];
      std::snprintf(time, sizeof time, "  %7.3f s  ", SecondsSince(start));
      steps += time + step + "\n";
    });
    try {
      RecreateFile(database, lib + kSecondDatabaseFile + ".copia");
    } catch (const RecreationFailure& failure) {
      std::fprintf(stderr, "re-creation failed: %s\n", failure.error.Format().c_str());
      return false;
    }
    SetFaultPoint(nullptr);
    recreations.push_back(SecondsSince(start));
    if (recreations.back() == Best(recreations)) bestSteps = steps;
    return true;
  };
  for (int round = 0; round < settings.rounds; ++round) {
    // Each goes first every other round: neither always follows the other's writes.
    auto copy = [&] { return copies.Time(database, settings.folder, round); };
    if (!(round % 2 == 0 ? recreate() && copy() : copy() && recreate())) return 1;
    std::printf("round %d: re-creation %.3f s; ", round + 1, recreations.back());
    copies.PrintRound();
    if (HashOf(database) != hash) {
      std::fprintf(stderr, "the re-created file does not hold its bytes\n");
      return 1;
    }
  }
  DeleteFileW(Widen(database).c_str());
  RemoveDirectoryW(Widen(lib).c_str());

  const double recreation = Best(recreations), least = copies.Least();
  std::printf("file %d MB, best of %d rounds; the file held its bytes after every round\n", settings.megabytes,
              settings.rounds);
  std::printf("re-creation (RecreateFile):                  %.3f s\n", recreation);
  copies.PrintBest();
  std::printf("the best re-creation's steps, each ended at:\n%s", bestSteps.c_str());
  std::printf("ratio re-creation / one flushed copy: %.3f (target at most 1.1)\n", recreation / least);
  std::printf("ratio re-creation / one flushed copy and a delete: %.3f\n", recreation / (least + copies.Delete()));
  return 0;
}

int BenchProgram(const Settings& settings) {
  const std::string settingsFile = WindowsFolder() + kInstallSettingsFile;
  if (GetFileAttributesW(Widen(settingsFile).c_str()) != INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr, "%s exists: this machine has an installation, which the benchmark must not touch\n",
                 settingsFile.c_str());
    return 1;
  }
  const std::string programFolder = settings.folder + "Tsl\\";
  const std::string mainProgram = programFolder + kMainProgramFile;
  CreateDirectoryW(Widen(programFolder).c_str(), nullptr);
  unsigned long long hash = 0, unused = 0;
  if (!WriteLargeFile(mainProgram, settings.megabytes, hash) ||
      !WriteLargeFile(programFolder + kCatalogueFile, 1, unused) ||
      !WriteLargeFile(programFolder + kSecondDatabaseFile, 1, unused)) {
    std::fprintf(stderr, "cannot write the installation into %s\n", programFolder.c_str());
    return 1;
  }
  WriteIniValue(kInstallSettingsFile, kInstallSection, kLocationKey, programFolder, false);
  WriteIniValue(kInstallSettingsFile, kDatabaseSection, kLocationKey, programFolder, false);
  WriteIniValue(kInstallSettingsFile, kInstallSection, kTypeKey, "SERVIDOR", false);

  std::vector<double> runs;
  FlushedCopies copies;
  auto run = [&] {
    LetTheDiskSettle();
    const auto start = Clock::now();
    const long exitCode = RunAndWait(settings.program, "/silencioso");
    runs.push_back(SecondsSince(start));
    if (exitCode == 0) return true;
    std::fprintf(stderr, "the share check ended with exit code %ld\n", exitCode);
    return false;
  };
  int result = 0;
  for (int round = 0; round < settings.rounds && result == 0; ++round) {
    // Each goes first every other round: neither always follows the other's writes.
    auto copy = [&] { return copies.Time(mainProgram, settings.folder, round); };
    if (!(round % 2 == 0 ? run() && copy() : copy() && run())) {
      result = 1;
    } else if (HashOf(mainProgram) != hash) {
      std::fprintf(stderr, "the re-created main program does not hold its bytes\n");
      result = 1;
    } else {
      std::printf("round %d: whole share check %.3f s; ", round + 1, runs.back());
      copies.PrintRound();
    }
  }

  WritePrivateProfileStringW(nullptr, nullptr, nullptr, Widen(kInstallSettingsFile).c_str());
  DeleteFileW(Widen(settingsFile).c_str());
  for (const char* name : {kMainProgramFile, kCatalogueFile, kSecondDatabaseFile})
    DeleteFileW(Widen(programFolder + name).c_str());
  RemoveDirectoryW(Widen(programFolder + kToolFolder).c_str());
  RemoveDirectoryW(Widen(programFolder).c_str());
  if (result != 0) return result;

  const double whole = Best(runs);
  std::printf("main program %d MB, best of %d rounds; it held its bytes after every run\n", settings.megabytes,
              settings.rounds);
  std::printf("whole share check (%s /silencioso): %.3f s\n", settings.program.c_str(), whole);
  copies.PrintBest();
  std::printf("ratio whole share check / one flushed copy: %.3f (target at most 1.25)\n", whole / copies.Least());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Settings settings;
  int first = 1;
  if (argc > 1 && StartsWithIgnoringCase(Narrow(argv[1]), "/programa")) {
    const std::string option = Narrow(argv[1]);
    settings.program = option.size() > 10 && option[9] == ':' ? option.substr(10) : FolderOfThisProgram() + "Tsl110_redXP.exe";
    first = 2;
  }
  if (argc > first) settings.megabytes = std::max(1, _wtoi(argv[first]));
  if (argc > first + 1) settings.rounds = std::max(1, _wtoi(argv[first + 1]));
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::string base = argc > first + 2 ? Narrow(argv[first + 2]) : Narrow(temp);
  if (base.back() != '\\') base += '\\';
  settings.folder = base + "tsl_share_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
  if (!CreateDirectoryW(Widen(settings.folder).c_str(), nullptr)) {
    std::fprintf(stderr, "cannot create %s\n", settings.folder.c_str());
    return 1;
  }
  const int result = settings.program.empty() ? BenchRecreation(settings) : BenchProgram(settings);
  RemoveDirectoryW(Widen(settings.folder).c_str());
  return result;
}
