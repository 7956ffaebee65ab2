// Real registry values for tests: set, read and restore them directly through the wide
// functions, so that the code under test is checked against an independent path.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The value's text as stored (REG_SZ read whole, embedded zeros kept, terminating one dropped);
// nothing when the key or value is missing.
std::optional<std::wstring> StoredString(HKEY root, const std::wstring& path, const std::wstring& name);
// Its data size in bytes; -1 when missing.
long StoredSize(HKEY root, const std::wstring& path, const std::wstring& name);
// Stores a REG_SZ value (creating the key), with its terminating zero.
void StoreString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text);
void DeleteValue(HKEY root, const std::wstring& path, const std::wstring& name);
bool KeyExists(HKEY root, const std::wstring& path);

// Keeps a value as it was and puts it back (or deletes it again) at the end of the test.
class SavedValue {
 public:
  SavedValue(HKEY root, std::wstring path, std::wstring name);
  ~SavedValue();
  SavedValue(const SavedValue&) = delete;
  SavedValue& operator=(const SavedValue&) = delete;

 private:
  HKEY root_;
  std::wstring path_, name_;
  bool existed_ = false;
  DWORD type_ = REG_NONE;
  std::vector<BYTE> data_;
};

// Leaves a key readable but no longer writable for anybody, as HKEY_LOCAL_MACHINE is for a user
// without administrator rights; its former access is restored at the end.
class ReadOnlyKey {
 public:
  ReadOnlyKey(HKEY root, const std::wstring& path);
  ~ReadOnlyKey();
  ReadOnlyKey(const ReadOnlyKey&) = delete;
  ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;

 private:
  HKEY key_ = nullptr;  // opened with the right to change the access list
  std::vector<BYTE> saved_;
};
