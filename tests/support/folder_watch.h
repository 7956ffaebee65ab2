// Records the files created under a folder (subfolders included), in the order the system
// reports them, from construction on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"

class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Paths relative to the folder of every file created so far (a file created twice counts twice).
  std::vector<std::string> Created();

 private:
  void Listen();

  UniqueHandle folder_;
  UniqueHandle event_;
  OVERLAPPED overlapped_ = {};
  alignas(DWORD) char buffer_[64 * 1024];
  std::vector<std::string> created_;
};
