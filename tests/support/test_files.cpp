/*
 * Wraps the Win32 file calls that tests use to build, inspect and clear folders. Folder strings
 * returned here end with a backslash, so callers append names to them directly. TempFolder makes a
 * folder of its own and hands it to RemoveTree at the end, while FilesBelow gathers a whole tree
 * into one map that a test can compare.
 */
#include "tests/support/test_files.h"

#include <windows.h>

#include <stdexcept>

#include "base/file_bytes.h"
#include "base/text.h"

namespace {

std::string TemporaryFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return Narrow(temp);
}

}  // namespace

TempFolder::TempFolder() : TempFolder(TemporaryFolder()) {}

TempFolder::TempFolder(const std::string& under) {
  // Shared by the TempFolder objects of the process, so process 1234 tries tsl1234_1, then
  // tsl1234_2.
  static int counter = 0;
  for (;;) {
    // Test processes of other prefixes may have the same id: a name already taken is skipped.
    std::string candidate = under + "tsl" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    // Creating the folder is also the test for a free name, so two processes cannot both take it.
    if (CreateDirectoryW(Widen(candidate).c_str(), nullptr)) {
      path_ = candidate + "\\";
      return;
    }
    // Only a taken name is worth another try; on other errors the loop might never end.
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create a temporary folder in " + under);
  }
}

std::string AnotherVolumeFolder() { return "Z:\\dev\\shm\\"; }

TempFolder::~TempFolder() { RemoveTree(path_); }

namespace {

void CollectFiles(const std::string& base, const std::string& relative, std::map<std::string, std::string>& files) {
  WIN32_FIND_DATAW data;
  const UniqueFindHandle find(FindFirstFileW(Widen(base + relative + "*").c_str(), &data));
  if (!find.valid()) return;
  do {
    const std::string name = Narrow(data.cFileName);
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CollectFiles(base, relative + name + "\\", files);
    } else {
      files[relative + name] = ReadWholeFile(base + relative + name);
    }
  } while (FindNextFileW(find.get(), &data));
}

}  // namespace

std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  CollectFiles(folder, "", files);
  return files;
}

void RemoveTree(const std::string& folder) {
  std::wstring base = Widen(folder);
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  WIN32_FIND_DATAW data;
  // The search handle lives only inside this if, so it is closed before RemoveDirectoryW; an open
  // one could keep the folder from going.
  if (const UniqueFindHandle find(FindFirstFileW((base + L"*").c_str(), &data)); find.valid()) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring full = base + name;
      // DeleteFileW refuses read-only files. The folder test below uses the attributes the search
      // returned, which this call does not change.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(Narrow(full));
      else
        DeleteFileW(full.c_str());
    } while (FindNextFileW(find.get(), &data));
  }
  RemoveDirectoryW(base.c_str());
}

std::string WindowsFolder() {
  wchar_t buffer[MAX_PATH];
  GetWindowsDirectoryW(buffer, MAX_PATH);
  return Narrow(buffer) + "\\";
}

void RemoveSettingsFile(const std::string& name) {
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, Widen(name).c_str());
  DeleteFileW(Widen(WindowsFolder() + name).c_str());
}

std::string ReadWholeFile(const std::string& path) { return ReadFileBytes(path); }

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  const UniqueHandle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw std::runtime_error("cannot write " + path);
  DWORD written = 0;
  WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool PathExists(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeFolder(const std::string& path) { CreateDirectoryW(Widen(path).c_str(), nullptr); }

int AttributesOf(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  // A missing path gives -1, distinct from the 0 of a plain file; a read-only file with the
  // archive bit, 0x21, gives 1.
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  return static_cast<int>(attributes & ~(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL));
}

std::string ProgramsFolder() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::string path = Narrow(self);
  path = path.substr(0, path.find_last_of('\\'));        // build/<target>/tests
  return path.substr(0, path.find_last_of('\\')) + "\\bin\\";
}

// OPEN_EXISTING does not create the file, so a missing path or a refused share leaves held()
// false.
LockedFile::LockedFile(const std::string& path, unsigned long shareMode, unsigned long access)
    : handle_(CreateFileW(Widen(path).c_str(), access, shareMode, nullptr, OPEN_EXISTING, 0, nullptr)) {}
