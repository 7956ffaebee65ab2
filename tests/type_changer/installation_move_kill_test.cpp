// A moved installation's copies killed right after each step (halfway, complete, named), then
// the move run once more: every file reaches the new folder whole, and nothing incomplete stays
// under a file's name for the next move to keep.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/directory_search.h"
#include "tests/support/fault_runner.h"
#include "tests/support/test_files.h"

namespace {

using Texts = std::vector<std::string>;

// In the order a move copies them; the main program large enough for a copy in two halves.
const std::pair<const char*, size_t> kMoved[] = {
    {"Tessa110.exe", 3 * 1024 * 1024},   {"Tslems.md_", 200000},         {"TsleEM.md_", 100000},
    {"Manual de Tessaline v110.pdf", 1000},
    {"Lib\\Tsl110_RedXP.exe", 50000},    {"Lib\\Tsl110_TI.exe", 50000},  {"Lib\\Tsl110_Verif.exe", 50000},
};

std::string PartialOf(const std::string& file) {
  const size_t slash = file.rfind('\\');
  return slash == std::string::npos ? "~parcial-" + file
                                    : file.substr(0, slash + 1) + "~parcial-" + file.substr(slash + 1);
}

// The folders first, then each file's copy.
Texts StepsOfMove() {
  Texts steps = {"created ", "created Lib\\", "created Resp\\"};
  for (const auto& [file, size] : kMoved) {
    steps.push_back("copied half of " + PartialOf(file));
    steps.push_back("flushed " + PartialOf(file));
    steps.push_back("renamed to " + std::string(file));
  }
  return steps;
}

// Every file in the folder and its Lib\, hidden and system ones included, with its bytes.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const char* sub : {"", "Lib\\"}) {
    for (const std::string& name : DirectoryEntries(folder + sub + "*", kAttrHidden | kAttrSystem))
      files[sub + name] = ReadWholeFile(folder + sub + name);
  }
  return files;
}

TEST(InstallationMoveKilled, AtEveryStepTheNextMoveCompletesItWithWholeFiles) {
  TempFolder from, to;
  std::map<std::string, std::string> original;
  MakeFolder(from.path() + "Lib");
  for (const auto& [file, size] : kMoved) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + size) % 251);
    WriteWholeFile(from.path() + file, bytes);
    original[file] = bytes;
  }
  const std::string target = to.path() + "Tsl\\";
  const Texts points = StepsOfMove();
  {
    const FaultRun run = RunUntilFault("installation-move", 0, {from.path(), target});
    ASSERT_EQ(run.exitCode, 0u);
    Texts steps;
    for (const std::string& step : run.steps) steps.push_back(StepOfAnyProcess(RelativeStep(step, target), run.processId));
    ASSERT_EQ(steps, points);
    EXPECT_EQ(FilesIn(target), original);
  }

  for (size_t point = 1; point <= points.size(); ++point) {
    SCOPED_TRACE("killed after: " + points[point - 1]);
    RemoveTree(target);
    const FaultRun killed = RunUntilFault("installation-move", static_cast<long>(point), {from.path(), target});
    ASSERT_EQ(killed.exitCode, kKilledExitCode);
    for (const auto& [name, bytes] : FilesIn(target)) {
      if (name.find("~parcial-") == std::string::npos) {
        EXPECT_EQ(bytes, original.at(name)) << name << " is whole";
      }
    }

    const FaultRun again = RunUntilFault("installation-move", 0, {from.path(), target});
    ASSERT_EQ(again.exitCode, 0u);
    EXPECT_EQ(FilesIn(target), original);
    EXPECT_EQ(FilesIn(from.path()), original) << "the old place keeps its files";
  }
}

}  // namespace
