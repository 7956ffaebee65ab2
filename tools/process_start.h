// Starting a program from the UI robot or a test, under Wine on a loaded machine.
//
// Wine reports ERROR_INTERNAL_ERROR when the new process ended during its own start-up, in
// Wine's loader, before any code of the program ran: nothing of ours can cause it, and on a
// busy machine it happens now and then while a second start succeeds. Such a start is tried
// again a few times, and each retry is written to standard error so that a run's output shows
// it. Any other failure is final.
#pragma once

#include <windows.h>

#include <string>

// CreateProcessW with the command line (copied, as CreateProcessW may write into it) and the
// rest as CreateProcessW takes them; false with the system's error code in `failure`.
bool StartProcess(const std::wstring& commandLine, const wchar_t* folder, bool inheritHandles, DWORD flags,
                  const STARTUPINFOW& startup, PROCESS_INFORMATION& started, DWORD& failure);
