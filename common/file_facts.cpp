/*
 * Reads a file's size and last-write time from its directory data, without opening it, and
 * compares two files by their contents. The comparison checks the sizes first, then reads both
 * files in step, a piece of each at a time. Failures come back as a value: -1, 0 or false.
 */
#include "common/file_facts.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "base/ole_date.h"
#include "base/text.h"
#include "base/unique_handle.h"

namespace {

constexpr DWORD kPieceSize = 1 << 20;

UniqueHandle OpenForReading(const std::string& path) {
  return UniqueHandle(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// Reads up to `size` bytes, fewer only at the end of the file; false when a read fails.
bool ReadPiece(HANDLE file, std::vector<char>& piece, DWORD& read) {
  read = 0;
  // ReadFile may give fewer bytes than asked, so the loop goes on until the buffer is full or a
  // read gives nothing. Without it two equal files could yield pieces of different lengths and
  // look different.
  while (read < piece.size()) {
    DWORD got = 0;
    if (!ReadFile(file, piece.data() + read, static_cast<DWORD>(piece.size()) - read, &got, nullptr)) return false;
    if (got == 0) break;
    read += got;
  }
  return true;
}

}  // namespace

long long FileSizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  // The system gives the size in two 32-bit halves: high 1 and low 5 make 4294967301.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

double LastWriteDateOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  FILETIME local;
  SYSTEMTIME time;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
      !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time))
    return 0;
  // Milliseconds are dropped, so two writes within the same second give the same date.
  return MakeOleDate({time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond});
}

bool HoldSameBytes(const std::string& a, const std::string& b) {
  const long long size = FileSizeOf(a);
  // The test for a negative size comes first, since two unreadable files would both give -1 and
  // seem equal in size.
  if (size < 0 || size != FileSizeOf(b)) return false;
  const UniqueHandle first = OpenForReading(a), second = OpenForReading(b);
  if (!first.valid() || !second.valid()) return false;
  std::vector<char> one(kPieceSize), other(kPieceSize);
  for (;;) {
    DWORD readOne = 0, readOther = 0;
    if (!ReadPiece(first.get(), one, readOne) || !ReadPiece(second.get(), other, readOther)) return false;
    if (readOne != readOther || std::memcmp(one.data(), other.data(), readOne) != 0) return false;
    // Both counts are equal here, so zero means that both files ended together; two empty files
    // return true on the first pass.
    if (readOne == 0) return true;
  }
}
