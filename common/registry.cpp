#include "common/registry.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/app_error.h"
#include "base/system_error.h"
#include "base/text.h"
#include "common/change_record.h"
#include "common/proposed_changes.h"
#include "common/run_outcome.h"
#include "ui/message_box.h"

namespace {

// KEY_READ, and KEY_READ with set value, create subkey and create link.
constexpr REGSAM kReadAccess = 0x20019;
constexpr REGSAM kReadWriteAccess = 0x2003F;

constexpr DWORD kFirstBufferSize = 256;

std::string RootName(HKEY root) {
  if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER\\";
  if (root == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT\\";
  return "HKEY_LOCAL_MACHINE\\";
}

// The kernel's name of the open key ("\\REGISTRY\\MACHINE\\Software\\Wow6432Node\\..."); empty
// when the system does not tell it.
std::wstring KernelKeyName(HKEY key) {
  using QueryKey = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  constexpr int kKeyNameInformation = 3;
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto query = ntdll ? reinterpret_cast<QueryKey>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryKey")))
                           : nullptr;
  if (!query) return {};
  std::vector<ULONG> buffer(1024);
  ULONG size = 0;
  if (query(key, kKeyNameInformation, buffer.data(), static_cast<ULONG>(buffer.size() * sizeof(ULONG)), &size) != 0)
    return {};
  const ULONG bytes = buffer[0];
  if (bytes > (buffer.size() - 1) * sizeof(ULONG)) return {};
  return std::wstring(reinterpret_cast<const wchar_t*>(buffer.data() + 1), bytes / sizeof(wchar_t));
}

std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> segments;
  size_t begin = 0;
  for (size_t end; (end = path.find('\\', begin)) != std::string::npos; begin = end + 1)
    segments.push_back(path.substr(begin, end - begin));
  segments.push_back(path.substr(begin));
  return segments;
}

// The requested path of the key with "WOW6432Node" where Windows put it, as the key's kernel
// name shows: a 32-bit program on 64-bit Windows writes HKEY_LOCAL_MACHINE\\SOFTWARE\\... there.
std::string RedirectedPath(HKEY key, const std::string& requested) {
  // "", "REGISTRY", "MACHINE", then the same segments as the request after its root.
  const std::vector<std::string> real = Segments(Narrow(KernelKeyName(key)));
  std::vector<std::string> named = Segments(requested);
  if (real.size() < 4 || !EqualsIgnoringCase(real[1], "REGISTRY") || !EqualsIgnoringCase(real[2], "MACHINE") ||
      !EqualsIgnoringCase(named[0], "HKEY_LOCAL_MACHINE"))
    return requested;
  for (size_t i = 3; i < real.size(); ++i) {
    const size_t at = i - 2;
    if (!EqualsIgnoringCase(real[i], "Wow6432Node")) continue;
    if (at > named.size() || (at < named.size() && EqualsIgnoringCase(named[at], "WOW6432Node"))) return requested;
    named.insert(named.begin() + static_cast<std::ptrdiff_t>(at), "WOW6432Node");
    std::string path = named[0];
    for (size_t j = 1; j < named.size(); ++j) path += "\\" + named[j];
    return path;
  }
  return requested;
}

// A key opened only to look at it, closed at the end.
class LookedAtKey {
 public:
  LookedAtKey() = default;
  ~LookedAtKey() {
    if (key_) RegCloseKey(key_);
  }
  LookedAtKey(const LookedAtKey&) = delete;
  LookedAtKey& operator=(const LookedAtKey&) = delete;
  HKEY get() const { return key_; }
  HKEY* out() { return &key_; }

 private:
  HKEY key_ = nullptr;
};

// The nearest key along `path` that exists, opened for `access`, and how many of the path's
// segments it covers. Null (0 segments) when not even the first opens.
void NearestExistingKey(HKEY root, const std::string& path, REGSAM access, LookedAtKey& nearest, size_t& covered) {
  const std::vector<std::string> segments = Segments(path);
  for (covered = segments.size(); covered > 0; --covered) {
    std::string head = segments[0];
    for (size_t i = 1; i < covered; ++i) head += "\\" + segments[i];
    if (RegOpenKeyExA(root, ToAnsi(head).c_str(), 0, access, nearest.out()) == ERROR_SUCCESS) return;
  }
}

// The path the record names a key by that does not exist yet: the nearest existing key's as
// Windows opens it (WOW6432Node included), then the rest as asked.
std::string ProposedKeyPath(HKEY root, const std::string& path) {
  size_t covered = 0;
  LookedAtKey nearest;
  NearestExistingKey(root, path, kReadAccess, nearest, covered);
  if (!nearest.get()) return RootName(root) + path;
  const std::vector<std::string> segments = Segments(path);
  std::string head = RootName(root) + segments[0];
  for (size_t i = 1; i < covered; ++i) head += "\\" + segments[i];
  std::string named = RedirectedPath(nearest.get(), head);
  for (size_t i = covered; i < segments.size(); ++i) named += "\\" + segments[i];
  return named;
}

// Whether the key could be made, found by looking: the nearest existing key opens with the
// right to make keys below it. The system's code; ERROR_SUCCESS when it could.
LONG KeyCreationRefusal(HKEY root, const std::string& path) {
  size_t covered = 0;
  LookedAtKey nearest;
  NearestExistingKey(root, path, KEY_CREATE_SUB_KEY, nearest, covered);
  return nearest.get() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Reports an error the wrappers did not expect (the registry calls themselves answer with codes).
void ReportUnexpected(const std::string& errorText, const std::string& title, const AppError& error) {
  if (errorText.empty() && title.empty()) return NoteFailure(error.Format());
  ShowFailure(errorText + kLineBreak + "Error # " + std::to_string(error.number) + ", " + error.description, title,
              MB_ICONINFORMATION | MB_OK);
}

bool OpenOrCreate(HKEY root, RegistryKey& key, const std::string& path, bool create, const std::string& title,
                  const std::string& notFoundText, bool readOnly) {
  if (!root) root = HKEY_LOCAL_MACHINE;
  key.Close();
  const REGSAM access = !create && readOnly ? kReadAccess : kReadWriteAccess;
  const std::string ansiPath = ToAnsi(path);
  const std::string fullPath = RootName(root) + path;

  HKEY opened = nullptr;
  LONG status = RegOpenKeyExA(root, ansiPath.c_str(), 0, access, &opened);
  if (status == ERROR_SUCCESS) {
    key.Reset(opened, fullPath, access == kReadWriteAccess);
    return true;
  }
  if (opened) RegCloseKey(opened);  // a failed open should leave none, but never keep one
  if (ProposesChanges() && IsProposedKey(ProposedKeyPath(root, path))) {
    key.Propose(ProposedKeyPath(root, path));
    return true;
  }
  if (!create) {
    if (!notFoundText.empty()) ShowFailure(notFoundText, title, MB_ICONINFORMATION | MB_OK);
    return false;
  }
  HKEY created = nullptr;
  DWORD disposition = 0;
  if (ProposesChanges()) {
    status = KeyCreationRefusal(root, path);
    if (status == ERROR_SUCCESS) {
      const std::string named = ProposedKeyPath(root, path);
      ProposeKey(named);
      key.Propose(named);
      RecordChange(named, "", "clave creada");
      return true;
    }
  } else {
    status = RegCreateKeyExA(root, ansiPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWriteAccess, nullptr,
                             &created, &disposition);
  }
  if (status != ERROR_SUCCESS) {
    if (notFoundText.empty())
      NoteFailure("No se pudo crear la clave del registro " + fullPath + ". " + SystemError(status).Format());
    else
      ShowFailure(notFoundText, title, MB_ICONINFORMATION | MB_OK);
    return false;
  }
  key.Reset(created, fullPath);
  if (disposition == REG_CREATED_NEW_KEY) RecordChange(key.path(), "", "clave creada");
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

// The value's text as QueryRegistryValue gives it; false when it cannot be read.
bool ReadText(HKEY key, const std::string& ansiName, std::string& text) {
  std::string data;
  if (!ReadValue(key, ansiName, data)) return false;
  text = TrimRight(FromAnsi(CutAtNul(data)));
  return true;
}

// How a value read is judged equal to the one to set.
enum class Spelling { AnyCase, Exact };

std::string QueryOrSet(const RegistryKey& key, const std::string& valueName, bool set, const std::string& newValue,
                       Spelling spelling = Spelling::AnyCase) {
  const std::string ansiName = ToAnsi(valueName);
  std::string current;
  const std::optional<std::string> proposed = ProposedRegistryValue(key.path(), valueName);
  const bool succeeded = proposed ? true : key.get() && ReadText(key.get(), ansiName, current);
  if (proposed) current = *proposed;
  if (!succeeded) current.clear();
  const bool same = spelling == Spelling::Exact ? current == newValue : EqualsIgnoringCase(current, newValue);
  if (!set || (succeeded && same)) return succeeded ? current : std::string();

  const std::string named = (key.path().empty() ? std::string() : key.path() + "\\") + valueName;
  if (ProposesChanges()) {
    // A key opened without the right to set values refuses the write.
    if (!key.proposed() && !key.writable()) {
      NoteFailure("No se podría escribir el valor del registro " + named + ". " +
                  SystemError(ERROR_ACCESS_DENIED).Format());
      return {};
    }
    ProposeRegistryValue(key.path(), valueName, newValue);
    RecordChange(named, current, newValue);
    return newValue;
  }
  // Stored with its terminating zero, as string values should be.
  const std::string ansiValue = ToAnsi(newValue);
  const LONG status = RegSetValueExA(key.get(), ansiName.c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(ansiValue.c_str()),
                                     static_cast<DWORD>(ansiValue.size() + 1));
  if (status != ERROR_SUCCESS) {
    NoteFailure("No se pudo escribir el valor del registro " + named + ". " + SystemError(status).Format());
    return {};
  }
  // What the value holds now is what the record says it became.
  std::string written;
  if (!ReadText(key.get(), ansiName, written) || written != TrimRight(newValue)) {
    NoteFailure("El valor del registro " + named + " no quedó como se escribió: " + newValue);
    if (written != current) RecordChange(named, current, written);
    return {};
  }
  RecordChange(named, current, written);
  return newValue;
}

}  // namespace

void RegistryKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
  path_.clear();
  writable_ = proposed_ = false;
}

void RegistryKey::Reset(HKEY key, const std::string& requested, bool writable) {
  Close();
  key_ = key;
  path_ = key && !requested.empty() ? RedirectedPath(key, requested) : requested;
  writable_ = writable;
}

void RegistryKey::Propose(const std::string& path) {
  Close();
  path_ = path;
  writable_ = proposed_ = true;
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

std::string QueryRegistryValue(const RegistryKey& key, const std::string& valueName, const std::string& errorText,
                               const std::string& title, bool set, const std::string& newValue) {
  try {
    return QueryOrSet(key, valueName, set, newValue);
  } catch (const std::exception& e) {
    ReportUnexpected(errorText, title, UnexpectedError(e));
    return {};
  }
}

std::string ReplaceRegistryValue(const RegistryKey& key, const std::string& valueName, const std::string& errorText,
                                 const std::string& title, const std::string& newValue) {
  try {
    return QueryOrSet(key, valueName, true, newValue, Spelling::Exact);
  } catch (const std::exception& e) {
    ReportUnexpected(errorText, title, UnexpectedError(e));
    return {};
  }
}

std::string CutAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }
