// Registry keys and string values through the ANSI registry functions, as the main program
// reads and writes them.
#pragma once

#include <windows.h>

#include <string>

// An open registry key, closed when the object goes, with the path the record names it by.
class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() { Close(); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr || proposed_; }
  // "HKEY_LOCAL_MACHINE\SOFTWARE\...": the key Windows really opened, so with "WOW6432Node\"
  // where it redirects a 32-bit program; empty for a key held without one.
  const std::string& path() const { return path_; }
  // Opened with the right to set values (or created).
  bool writable() const { return writable_; }
  // A key that a diagnosis would create (proposed_changes.h): a path and no handle.
  bool proposed() const { return proposed_; }
  void Close();
  // Takes ownership of an open handle, closing the one held before; `requested` is the full path
  // the key was opened by ("HKEY_LOCAL_MACHINE\SOFTWARE\...").
  void Reset(HKEY key, const std::string& requested = "", bool writable = true);
  // Stands for the key at `path` that a diagnosis would create.
  void Propose(const std::string& path);

 private:
  HKEY key_ = nullptr;
  std::string path_;
  bool writable_ = false;
  bool proposed_ = false;
};

// Opens `path` below `root` (null stands for HKEY_LOCAL_MACHINE): read access when `create` is
// false and `readOnly` true, read and write access otherwise. With `create` a missing key is
// created. A key that can be neither opened nor created shows `notFoundText` (when not empty)
// in an information box titled `title`, a failed step (run_outcome.h); so is a key that was to be
// created and could not be. Never throws.
bool OpenRegistryKey(HKEY root, RegistryKey& key, const std::string& path, bool create,
                     const std::string& errorText, const std::string& title, const std::string& notFoundText,
                     bool readOnly);

// The value's text, cut at its first zero character and without trailing blanks; empty when the
// value is missing or the last registry call failed. With `set` true the value is first set to
// `newValue` when it is missing or differs from it (letter case ignored), and the result is
// `newValue` once written and read back; a write that fails is a failed step (run_outcome.h).
// Never throws.
std::string QueryRegistryValue(const RegistryKey& key, const std::string& valueName, const std::string& errorText,
                               const std::string& title, bool set, const std::string& newValue);

// Like QueryRegistryValue with `set` true, but letter case counts: the value is set unless it
// holds exactly `newValue`. For values whose spelling is fixed, such as an installation type.
std::string ReplaceRegistryValue(const RegistryKey& key, const std::string& valueName, const std::string& errorText,
                                 const std::string& title, const std::string& newValue);

// The text up to its first zero character; the whole text when it has none.
std::string CutAtNul(const std::string& text);
