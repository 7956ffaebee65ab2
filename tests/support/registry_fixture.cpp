/*
 * Reads, writes and protects registry values directly for tests. The free functions each work on
 * one value or key and leave no handle open, while SavedValue and ReadOnlyKey take a copy of the
 * present state in their constructors and write it back in their destructors. Objects covering the
 * same value or key must therefore end in reverse order of creation, as locals do.
 */
#include "tests/support/registry_fixture.h"

#include <sddl.h>

#include <stdexcept>

std::optional<std::wstring> StoredString(HKEY root, const std::wstring& path, const std::wstring& name) {
  DWORD size = 0;
  // The first call asks only for the size. RRF_NOEXPAND keeps variables such as %PATH% as stored
  // instead of replacing them.
  if (RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, nullptr, nullptr, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  std::vector<BYTE> data(size + sizeof(wchar_t));
  RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, nullptr, data.data(), &size);
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
  // Drops one terminating zero at most: 8 bytes holding "abc" and its zero make 4 characters, of
  // which 3 remain. Earlier zeros stay.
  if (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

long StoredSize(HKEY root, const std::wstring& path, const std::wstring& name) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD size = 0;
  // RegQueryValueExW reports the size as stored, whereas RegGetValueW may allow for a terminating
  // zero of its own.
  LONG status = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? static_cast<long>(size) : -1;
}

void StoreString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text) {
  HKEY key;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot create a test key");
  // The size is in bytes and includes the terminating zero: "abc" takes (3 + 1) * 2 = 8, an empty
  // text 2.
  RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void DeleteValue(HKEY root, const std::wstring& path, const std::wstring& name) {
  RegDeleteKeyValueW(root, path.c_str(), name.c_str());
}

bool KeyExists(HKEY root, const std::wstring& path) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

SavedValue::SavedValue(HKEY root, std::wstring path, std::wstring name)
    : root_(root), path_(std::move(path)), name_(std::move(name)) {
  DWORD size = 0;
  if (RegGetValueW(root_, path_.c_str(), name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type_, nullptr, &size) !=
      ERROR_SUCCESS)
    return;
  data_.resize(size);
  // Becomes true only when the data was really read; otherwise the destructor deletes the value.
  // The type is kept too, so that a REG_EXPAND_SZ does not come back as a REG_SZ.
  existed_ = RegGetValueW(root_, path_.c_str(), name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type_, data_.data(),
                          &size) == ERROR_SUCCESS;
  data_.resize(size);
}

SavedValue::~SavedValue() {
  if (!existed_) {
    DeleteValue(root_, path_, name_);
    return;
  }
  RegSetKeyValueW(root_, path_.c_str(), name_.c_str(), type_, data_.data(), static_cast<DWORD>(data_.size()));
}

ReadOnlyKey::ReadOnlyKey(HKEY root, const std::wstring& path) {
  // Windows checks rights when a key is opened, not at each use. This handle keeps its WRITE_DAC
  // after the list is restricted, which is what lets the destructor restore the old one; a key
  // reopened later might be refused.
  if (RegOpenKeyExW(root, path.c_str(), 0, READ_CONTROL | WRITE_DAC, &key_) != ERROR_SUCCESS)
    throw std::runtime_error("cannot open a test key for its access list");
  DWORD size = 0;
  // With no buffer the call fails but sets the size needed for the real read below.
  RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
  saved_.resize(size);
  if (RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data(), &size) != ERROR_SUCCESS)
    throw std::runtime_error("cannot read the access list of a test key");

  PSECURITY_DESCRIPTOR readOnly = nullptr;
  // Protected list: everybody may read, nobody may write.
  ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &readOnly, nullptr);
  LONG status = RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, readOnly);
  LocalFree(readOnly);
  if (status != ERROR_SUCCESS) throw std::runtime_error("cannot restrict a test key");
}

ReadOnlyKey::~ReadOnlyKey() {
  RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data());
  RegCloseKey(key_);
}
