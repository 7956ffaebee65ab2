// COM for the current thread while a routine that needs it runs.
#pragma once

#include <objbase.h>

// Initializes COM (single-threaded apartment) for this thread while the object lives; a thread
// that already has COM keeps it as it was.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};
