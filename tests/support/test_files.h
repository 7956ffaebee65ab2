// Real files and folders for tests, inside the test's own Wine prefix.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "base/unique_handle.h"

// A new empty folder under the temporary folder, removed with everything in it at the end.
// path() ends with a backslash.
class TempFolder {
 public:
  TempFolder();
  // Made in `under` (ending with a backslash) instead of the temporary folder.
  explicit TempFolder(const std::string& under);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A folder on another volume than the temporary folder's, where a file from there can only be
// copied, not renamed: the host's memory file system (/dev/shm) through Wine's drive Z:.
std::string AnotherVolumeFolder();

// Removes a folder tree, clearing attributes that would keep files from going.
void RemoveTree(const std::string& folder);

std::string WindowsFolder();  // with a trailing backslash
// Deletes a settings file of the Windows folder (named without a folder), first dropping the
// copy the system may keep of it, so that the next read finds the file gone.
void RemoveSettingsFile(const std::string& name);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
void MakeFolder(const std::string& path);
// Every file below the folder (ending with a backslash), subfolders included: path relative to
// the folder -> contents.
std::map<std::string, std::string> FilesBelow(const std::string& folder);
// Attributes without ARCHIVE and NORMAL, which Wine cannot clear.
int AttributesOf(const std::string& path);

// Folder of the programs under test (build/<target>/bin\).
std::string ProgramsFolder();

// Holds a file open, as another process using it would: by default for reading and writing with
// share mode 0; a database engine shares reading and writing (FILE_SHARE_READ | FILE_SHARE_WRITE);
// a person's viewer only reads (access GENERIC_READ).
class LockedFile {
 public:
  explicit LockedFile(const std::string& path, unsigned long shareMode = 0,
                      unsigned long access = GENERIC_READ | GENERIC_WRITE);
  bool held() const { return handle_.valid(); }

 private:
  UniqueHandle handle_;
};
