#include "common/change_record.h"

#include <windows.h>

#include "base/clock.h"
#include "base/ole_date.h"
#include "base/text.h"

namespace {

// Another machine holds the file for one line at a time: this outlasts many of them.
constexpr DWORD kRetryMilliseconds = 20000;
constexpr DWORD kRetryPauseMilliseconds = 25;
const char kByteOrderMark[] = "\xEF\xBB\xBF";

struct Record {
  bool started = false;
  bool failed = false;
  std::wstring path;
  std::string machine, user, program;
};

Record& TheRecord() {
  static Record record;
  return record;
}

std::string MachineName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? Narrow(name) : std::string();
}

std::string UserName() {
  wchar_t name[256] = {};
  DWORD size = 256;
  return GetUserNameW(name, &size) ? Narrow(name) : std::string();
}

// A field on one line: line breaks become " / ", tabs blanks.
std::string Field(const std::string& text) {
  std::string field;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\r' || text[i] == '\n')
      field += " / ";
    else
      field += text[i] == '\t' ? ' ' : text[i];
  }
  return field;
}

// Opens the file for this process alone, waiting while another writer holds it.
HANDLE OpenAlone(const std::wstring& path) {
  const ULONGLONG began = GetTickCount64();
  for (;;) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) ||
        GetTickCount64() - began > kRetryMilliseconds)
      return INVALID_HANDLE_VALUE;
    Sleep(kRetryPauseMilliseconds);
  }
}

void WriteLine(const std::string& kind, const std::string& what, const std::string& before,
               const std::string& after) {
  Record& record = TheRecord();
  if (!record.started) return;
  std::string line = FormatIsoDateTime(Now());
  for (const std::string& field : {record.machine, record.user, record.program, kind, what, before, after}) {
    line += '\t';
    line += Field(field);
  }
  line += "\r\n";

  HANDLE file = OpenAlone(record.path);
  if (file == INVALID_HANDLE_VALUE) {
    record.failed = true;
    return;
  }
  LARGE_INTEGER size = {};
  const LARGE_INTEGER none = {};
  const bool sized = GetFileSizeEx(file, &size);
  std::string text;
  if (sized && size.QuadPart == 0) text = kByteOrderMark;
  text += line;
  DWORD written = 0;
  const bool ok = sized && SetFilePointerEx(file, none, nullptr, FILE_END) &&
                  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size();
  CloseHandle(file);
  if (!ok) record.failed = true;
}

}  // namespace

void StartChangeRecord(const std::string& path, const std::string& program) {
  TheRecord() = {true, false, Widen(path), MachineName(), UserName(), program};
}

void EndChangeRecord() { TheRecord() = {}; }

bool ChangeRecordStarted() { return TheRecord().started; }

std::string ChangeRecordPath() { return TheRecord().started ? Narrow(TheRecord().path) : std::string(); }

void RecordChange(const std::string& what, const std::string& before, const std::string& after) {
  WriteLine("cambio", what, before, after);
}

void RecordMessage(const std::string& text, const std::string& answer) { WriteLine("mensaje", text, "", answer); }

void RecordOutcome(int exitCode, const std::string& text) {
  WriteLine("resultado", "código de salida " + std::to_string(exitCode) + ": " + text, "", "");
}

bool ChangeRecordFailed() { return TheRecord().failed; }
