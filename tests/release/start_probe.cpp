// Stands in for a program that another one starts, and tells who started it: appends
// "<parent process id>\t<parent's file name>\t<current folder>\r\n" to "<its own path>.started".
// The parent's name is empty when the parent has already ended.
#include <windows.h>
#include <tlhelp32.h>

#include <string>

namespace {

struct ProcessEntry {
  DWORD id = 0;
  DWORD parent = 0;
  std::wstring name;
};

bool FindProcess(DWORD id, ProcessEntry& found) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  bool seen = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !seen; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID != id) continue;
    found = {entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile};
    seen = true;
  }
  CloseHandle(snapshot);
  return seen;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  ProcessEntry self;
  ProcessEntry parent;
  if (FindProcess(GetCurrentProcessId(), self)) FindProcess(self.parent, parent);
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  const std::wstring line = std::to_wstring(self.parent) + L"\t" + parent.name + L"\t" + folder + L"\r\n";

  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring record = std::wstring(path) + L".started";
  HANDLE file = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
