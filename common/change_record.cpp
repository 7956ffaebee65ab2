#include "common/change_record.h"

#include <windows.h>

#include "base/clock.h"
#include "base/ole_date.h"
#include "base/system_error.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/proposed_changes.h"

namespace {

// Another machine holds the file for one line at a time: this outlasts many of them.
constexpr DWORD kRetryMilliseconds = 20000;
constexpr DWORD kRetryPauseMilliseconds = 25;
const char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr DWORD kMarkSize = 3;

struct Record {
  bool started = false;
  // After one wait in vain the holder is not waited for again: each line would wait as long.
  bool waits = true;
  std::string failure;  // why a line could not be written; empty while all were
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

bool IsSharingError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// Opens the file for writing by this process alone, while readers may keep it open; waits up
// to kRetryMilliseconds while another writer holds it when `wait`. The system's error when it
// cannot be opened.
UniqueHandle OpenForWriting(const std::wstring& path, bool wait, DWORD& error) {
  const ULONGLONG began = GetTickCount64();
  for (;;) {
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) return file;
    error = GetLastError();
    if (!wait || !IsSharingError(error) || GetTickCount64() - began > kRetryMilliseconds) return {};
    Sleep(kRetryPauseMilliseconds);
  }
}

// What must come before a line: the mark in an empty file, a line break after a line cut short.
bool Lead(HANDLE file, std::string& lead, DWORD& error) {
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file, &size)) {
    error = GetLastError();
    return false;
  }
  if (size.QuadPart == 0) {
    lead = kByteOrderMark;
    return true;
  }
  if (size.QuadPart <= kMarkSize) return true;
  LARGE_INTEGER last = {};
  last.QuadPart = -1;
  char byte = 0;
  DWORD read = 0;
  if (!SetFilePointerEx(file, last, nullptr, FILE_END) || !ReadFile(file, &byte, 1, &read, nullptr) || read != 1) {
    error = GetLastError();
    return false;
  }
  if (byte != '\n') lead = "\r\n";
  return true;
}

// Appends the text; the system's error when it could not be written whole.
bool Append(HANDLE file, const std::string& line, DWORD& error) {
  std::string text;
  if (!Lead(file, text, error)) return false;
  text += line;
  const LARGE_INTEGER none = {};
  DWORD written = 0;
  if (!SetFilePointerEx(file, none, nullptr, FILE_END) ||
      !WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    error = GetLastError();
    return false;
  }
  if (written != text.size()) {
    error = ERROR_DISK_FULL;
    return false;
  }
  return true;
}

std::string Reason(DWORD error) { return SystemError(error).Format(); }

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

  DWORD error = ERROR_SUCCESS;
  UniqueHandle file = OpenForWriting(record.path, record.waits, error);
  if (!file.valid()) {
    if (IsSharingError(error) && record.waits) {
      record.waits = false;
      if (record.failure.empty())
        record.failure = "otro programa tuvo abierta la bitácora más de " + std::to_string(kRetryMilliseconds / 1000) +
                         " segundos sin dejar escribir en ella";
    }
    if (record.failure.empty()) record.failure = "no se pudo abrir la bitácora. " + Reason(error);
    return;
  }
  if (!Append(file.get(), line, error) && record.failure.empty())
    record.failure = "no se pudo escribir en la bitácora. " + Reason(error);
}

// Why the file cannot be the record; empty when it can.
std::string Unfit(const std::wstring& path) {
  const std::string named = Narrow(path);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return {};
    if (error == ERROR_PATH_NOT_FOUND) return "La carpeta de la bitácora no existe: " + named;
    return "No se puede usar la bitácora " + named + ". " + Reason(error);
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return "La bitácora " + named + " es un vínculo, no un archivo.";
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "La bitácora " + named + " es una carpeta, no un archivo.";
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return "No se puede leer la bitácora " + named + ". " + Reason(GetLastError());
  char start[kMarkSize] = {};
  DWORD read = 0;
  if (!ReadFile(file.get(), start, kMarkSize, &read, nullptr))
    return "No se puede leer la bitácora " + named + ". " + Reason(GetLastError());
  if (read > 0 && (read < kMarkSize || std::string(start, kMarkSize) != kByteOrderMark))
    return "El archivo " + named + " no es una bitácora: no está vacío ni empieza con la marca UTF-8.";
  return {};
}

}  // namespace

std::string StartChangeRecord(const std::string& path, const std::string& program) {
  EndChangeRecord();
  if (path.empty()) return "Falta el nombre del archivo de la bitácora.";
  const std::wstring wide = Widen(path);
  if (std::string unfit = Unfit(wide); !unfit.empty()) return unfit;
  // Opened once now, so that a file that cannot be written stops the run before any change.
  DWORD error = ERROR_SUCCESS;
  UniqueHandle file = OpenForWriting(wide, true, error);
  if (!file.valid()) return "No se puede escribir en la bitácora " + path + ". " + Reason(error);
  std::string lead;
  if (!Lead(file.get(), lead, error)) return "No se puede escribir en la bitácora " + path + ". " + Reason(error);
  TheRecord() = {true, true, "", wide, MachineName(), UserName(), program};
  return {};
}

void EndChangeRecord() { TheRecord() = {}; }

bool ChangeRecordStarted() { return TheRecord().started; }

std::string ChangeRecordPath() { return TheRecord().started ? Narrow(TheRecord().path) : std::string(); }

void RecordChange(const std::string& what, const std::string& before, const std::string& after) {
  if (!ProposesChanges()) return WriteLine("cambio", what, before, after);
  CountProposedChange();
  NoteFinding(Finding::Change, what + ": " + (before.empty() ? "(nada)" : before) + " -> " + after);
  WriteLine("propuesto", what, before, after);
}

void RecordMessage(const std::string& text, const std::string& answer) { WriteLine("mensaje", text, "", answer); }

void RecordFailure(const std::string& text) {
  if (!ProposesChanges()) return WriteLine("fallo", text, "", "");
  NoteFinding(Finding::Impediment, text);
  WriteLine("impedimento", text, "", "");
}

void RecordOutcome(int exitCode, const std::string& text) {
  WriteLine("resultado", "código de salida " + std::to_string(exitCode) + ": " + text, "", "");
}

bool ChangeRecordFailed() { return !TheRecord().failure.empty(); }

std::string ChangeRecordFailure() { return TheRecord().failure; }
