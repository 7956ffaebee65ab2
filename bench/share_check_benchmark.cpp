// Re-creates a large database file through the share check's own re-creation routine and, in
// the same run, makes two plain CopyFileW copies of the same file; prints both times and their
// ratio. The re-creation is two copies and two deletes, each copy on the disk before the delete
// that follows it: to tell what the deletes and the flushes cost on this disk from what the
// routine adds, it also times the same copies and deletes made plainly, without and with a flush
// of each copy before the delete that follows it.
//   bench_share_check.exe [size in MB] [rounds] [folder]  (defaults 200, 9 and the temporary folder)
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
#include "common/product.h"
#include "common/suite_programs.h"
#include "share_check/file_recreation.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The best round: the one least disturbed by whatever else the machine is doing.
double Best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

bool WriteLargeFile(const std::string& path, int megabytes) {
  const UniqueHandle file(
      CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  std::vector<unsigned char> block(1024 * 1024);
  unsigned value = 12345;
  bool written = true;
  for (int i = 0; i < megabytes && written; ++i) {
    for (unsigned char& byte : block) byte = static_cast<unsigned char>((value = value * 1103515245u + 12345u) >> 16);
    DWORD count = 0;
    written = WriteFile(file.get(), block.data(), static_cast<DWORD>(block.size()), &count, nullptr) && count == block.size();
  }
  return written;
}

bool CopyTo(const std::string& from, const std::string& to) {
  return CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE) != FALSE;
}

bool Delete(const std::string& path) { return DeleteFileW(Widen(path).c_str()) != FALSE; }

// A plain copy, then its data written to the disk.
bool CopyAndFlush(const std::string& from, const std::string& to) {
  if (!CopyTo(from, to)) return false;
  const UniqueHandle file(
      CreateFileW(Widen(to).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid() && FlushFileBuffers(file.get()) != FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int megabytes = argc > 1 ? _wtoi(argv[1]) : 200;
  const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 9;

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::string base = argc > 3 ? Narrow(argv[3]) : Narrow(temp);
  if (base.back() != '\\') base += '\\';
  const std::string folder = base + "tsl_share_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
  const std::string lib = folder + kToolFolder;
  const std::string database = folder + kSecondDatabaseFile;
  CreateDirectoryW(Widen(folder).c_str(), nullptr);
  CreateDirectoryW(Widen(lib).c_str(), nullptr);
  if (!WriteLargeFile(database, megabytes)) {
    std::fprintf(stderr, "cannot write %d MB into %s\n", megabytes, folder.c_str());
    return 1;
  }

  std::vector<double> recreations, copies, plainRecreations, flushedRecreations;
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    try {
      RecreateFile(database, lib + kSecondDatabaseFile);
    } catch (const RecreationFailure& failure) {
      std::fprintf(stderr, "re-creation failed: %s\n", failure.error.Format().c_str());
      return 1;
    }
    recreations.push_back(SecondsSince(start));

    start = Clock::now();
    const bool copied = CopyTo(database, folder + "copy1.md_") && CopyTo(database, folder + "copy2.md_");
    copies.push_back(SecondsSince(start));
    Delete(folder + "copy1.md_");
    Delete(folder + "copy2.md_");

    start = Clock::now();
    const std::string temporary = lib + kSecondDatabaseFile;
    const bool recreated =
        CopyTo(database, temporary) && Delete(database) && CopyTo(temporary, database) && Delete(temporary);
    plainRecreations.push_back(SecondsSince(start));

    start = Clock::now();
    const bool flushed = CopyAndFlush(database, temporary) && Delete(database) && CopyAndFlush(temporary, database) &&
                         Delete(temporary);
    flushedRecreations.push_back(SecondsSince(start));
    if (!copied || !recreated || !flushed) {
      std::fprintf(stderr, "plain copy failed\n");
      return 1;
    }
    std::printf("round %d: re-creation %.3f s, two copies %.3f s, two copies and two deletes %.3f s, the same "
                "flushed %.3f s\n",
                round + 1, recreations.back(), copies.back(), plainRecreations.back(), flushedRecreations.back());
  }

  DeleteFileW(Widen(database).c_str());
  RemoveDirectoryW(Widen(lib).c_str());
  RemoveDirectoryW(Widen(folder).c_str());

  const double recreation = Best(recreations), copy = Best(copies), plain = Best(plainRecreations),
               flushedPlain = Best(flushedRecreations);
  std::printf("file %d MB, best of %d rounds\n", megabytes, rounds);
  std::printf("re-creation (RecreateFile):          %.3f s\n", recreation);
  std::printf("two plain CopyFileW copies:          %.3f s\n", copy);
  std::printf("the same two copies and two deletes: %.3f s\n", plain);
  std::printf("the same, each copy flushed:         %.3f s\n", flushedPlain);
  std::printf("ratio re-creation / two copies: %.3f (target at most 1.1)\n", recreation / copy);
  std::printf("ratio re-creation / two copies and two deletes: %.3f\n", recreation / plain);
  std::printf("ratio re-creation / the same flushed: %.3f\n", recreation / flushedPlain);
  return 0;
}
