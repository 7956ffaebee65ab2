/*
 * Runs CreateProcessW in a loop that ends at the first success, at any error other than
 * ERROR_INTERNAL_ERROR, or after the third attempt.
 */
#include "tools/process_start.h"

#include <cstdio>

#include "base/system_error.h"
#include "base/text.h"

namespace {

constexpr int kStartAttempts = 3;

}  // namespace

bool StartProcess(const std::wstring& commandLine, const wchar_t* folder, bool inheritHandles, DWORD flags,
                  const STARTUPINFOW& startup, PROCESS_INFORMATION& started, DWORD& failure) {
  for (int attempt = 1;; ++attempt) {
    // Copied afresh on every pass, so a retry starts from the caller's text and not from a line
    // the previous call may have changed.
    std::wstring line = commandLine;
    STARTUPINFOW info = startup;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, inheritHandles, flags, nullptr, folder, &info, &started))
      return true;
    failure = GetLastError();
    if (failure != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) return false;
    std::fprintf(stderr, "start of %s failed in Wine's start-up (Windows error %lu: %s); starting it again\n",
                 Narrow(commandLine).c_str(), failure, SystemMessageText(failure).c_str());
    std::fflush(stderr);
  }
}
