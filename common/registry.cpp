#include "common/registry.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "base/app_error.h"
#include "base/text.h"
#include "common/change_record.h"
#include "ui/message_box.h"

namespace {

// KEY_READ, and KEY_READ with set value, create subkey and create link.
constexpr REGSAM kReadAccess = 0x20019;
constexpr REGSAM kReadWriteAccess = 0x2003F;

constexpr DWORD kFirstBufferSize = 256;

// The path of each key open for writing, so that the record can name a value set through it.
std::map<HKEY, std::string>& KeyPaths() {
  static std::map<HKEY, std::string> paths;
  return paths;
}

std::string RootName(HKEY root) {
  if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER\\";
  if (root == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT\\";
  return "HKEY_LOCAL_MACHINE\\";
}

// Reports an error the wrappers did not expect (the registry calls themselves answer with codes).
void ReportUnexpected(const std::string& errorText, const std::string& title, const AppError& error) {
  if (errorText.empty() && title.empty()) return;
  ui::ShowMessage(errorText + kLineBreak + "Error # " + std::to_string(error.number) + ", " + error.description,
                  title, MB_ICONINFORMATION | MB_OK);
}

void ShowNotFound(const std::string& notFoundText, const std::string& title) {
  if (!notFoundText.empty()) ui::ShowMessage(notFoundText, title, MB_ICONINFORMATION | MB_OK);
}

bool OpenOrCreate(HKEY root, RegistryKey& key, const std::string& path, bool create, const std::string& title,
                  const std::string& notFoundText, bool readOnly) {
  if (!root) root = HKEY_LOCAL_MACHINE;
  key.Close();
  const REGSAM access = !create && readOnly ? kReadAccess : kReadWriteAccess;
  const std::string ansiPath = ToAnsi(path);

  HKEY opened = nullptr;
  LONG status = RegOpenKeyExA(root, ansiPath.c_str(), 0, access, &opened);
  if (status == ERROR_SUCCESS) {
    key.Reset(opened);
    if (access == kReadWriteAccess) KeyPaths()[opened] = RootName(root) + path;
    return true;
  }
  if (opened) RegCloseKey(opened);  // a failed open should leave none, but never keep one
  if (!create) {
    ShowNotFound(notFoundText, title);
    return false;
  }
  HKEY created = nullptr;
  DWORD disposition = 0;
  status = RegCreateKeyExA(root, ansiPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWriteAccess, nullptr,
                           &created, &disposition);
  if (status != ERROR_SUCCESS) {
    ShowNotFound(notFoundText, title);
    return false;
  }
  key.Reset(created);
  KeyPaths()[created] = RootName(root) + path;
  if (disposition == REG_CREATED_NEW_KEY) RecordChange(RootName(root) + path, "", "clave creada");
  return true;
}

// The value's bytes; false when the query fails.
bool ReadValue(HKEY key, const std::string& ansiName, std::string& data) {
  std::vector<char> buffer(kFirstBufferSize, ' ');
  DWORD size = kFirstBufferSize;
  LONG status = RegQueryValueExA(key, ansiName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size);
  if (status == ERROR_MORE_DATA) {
    buffer.assign(size, ' ');
    status = RegQueryValueExA(key, ansiName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size);
  }
  if (status != ERROR_SUCCESS) return false;
  data.assign(buffer.data(), std::min<size_t>(size, buffer.size()));
  return true;
}

// How a value read is judged equal to the one to set.
enum class Spelling { AnyCase, Exact };

std::string QueryOrSet(HKEY key, const std::string& valueName, bool set, const std::string& newValue,
                       Spelling spelling = Spelling::AnyCase) {
  const std::string ansiName = ToAnsi(valueName);
  std::string data;
  bool succeeded = ReadValue(key, ansiName, data);
  std::string current;
  if (succeeded) current = TrimRight(FromAnsi(CutAtNul(data)));

  const bool same = spelling == Spelling::Exact ? current == newValue : EqualsIgnoringCase(current, newValue);
  if (set && !(succeeded && same)) {
    // Stored with its terminating zero, as string values should be.
    const std::string ansiValue = ToAnsi(newValue);
    succeeded = RegSetValueExA(key, ansiName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(ansiValue.c_str()),
                               static_cast<DWORD>(ansiValue.size() + 1)) == ERROR_SUCCESS;
    if (succeeded) {
      const auto path = KeyPaths().find(key);
      RecordChange((path != KeyPaths().end() ? path->second + "\\" : std::string()) + valueName, current, newValue);
    }
    current = newValue;
  }
  return succeeded ? current : std::string();
}

}  // namespace

void RegistryKey::Close() {
  if (key_) {
    KeyPaths().erase(key_);
    RegCloseKey(key_);
  }
  key_ = nullptr;
}

void RegistryKey::Reset(HKEY key) {
  Close();
  key_ = key;
}

bool OpenRegistryKey(HKEY root, RegistryKey& key, const std::string& path, bool create, const std::string& errorText,
                     const std::string& title, const std::string& notFoundText, bool readOnly) {
  try {
    return OpenOrCreate(root, key, path, create, title, notFoundText, readOnly);
  } catch (const std::exception& e) {
    key.Close();
    ReportUnexpected(errorText, title, UnexpectedError(e));
    return false;
  }
}

std::string QueryRegistryValue(HKEY key, const std::string& valueName, const std::string& errorText,
                               const std::string& title, bool set, const std::string& newValue) {
  try {
    return QueryOrSet(key, valueName, set, newValue);
  } catch (const std::exception& e) {
    ReportUnexpected(errorText, title, UnexpectedError(e));
    return {};
  }
}

std::string ReplaceRegistryValue(HKEY key, const std::string& valueName, const std::string& errorText,
                                 const std::string& title, const std::string& newValue) {
  try {
    return QueryOrSet(key, valueName, true, newValue, Spelling::Exact);
  } catch (const std::exception& e) {
    ReportUnexpected(errorText, title, UnexpectedError(e));
    return {};
  }
}

std::string CutAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }
