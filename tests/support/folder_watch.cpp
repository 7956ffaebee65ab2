/*
 * Collects the names of files that appear in a folder or below it while other code works. The
 * constructor starts listening, so the watch has to exist before that work begins. One request is
 * pending at a time, and Created() reads its buffer, then calls Listen for the next, until no
 * report comes for a while.
 */
#include "tests/support/folder_watch.h"

#include <stdexcept>

#include "base/text.h"

namespace {

// Reports still on their way once the watched work is done.
constexpr DWORD kQuietMilliseconds = 300;

}  // namespace

FolderWatch::FolderWatch(const std::string& folder)
    : folder_(CreateFileW(Widen(folder).c_str(), FILE_LIST_DIRECTORY,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
      event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!folder_.valid()) throw std::runtime_error("cannot watch " + folder);
  Listen();
}

FolderWatch::~FolderWatch() {
  // The pending request writes into `buffer_` and `overlapped_`, which are members: it is
  // cancelled and given time to finish before they go.
  CancelIo(folder_.get());
  WaitForSingleObject(event_.get(), kQuietMilliseconds);
}

void FolderWatch::Listen() {
  ResetEvent(event_.get());
  overlapped_ = {};
  overlapped_.hEvent = event_.get();
  ReadDirectoryChangesW(folder_.get(), buffer_, sizeof buffer_, TRUE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped_,
                        nullptr);
}

std::vector<std::string> FolderWatch::Created() {
  // The quiet time starts anew after each report, so the loop ends only after 300 ms without one.
  while (WaitForSingleObject(event_.get(), kQuietMilliseconds) == WAIT_OBJECT_0) {
    DWORD size = 0;
    if (GetOverlappedResult(folder_.get(), &overlapped_, &size, FALSE) && size > 0) {
      for (size_t offset = 0;;) {
        auto* record = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(buffer_ + offset);
        // A file written under a partial name and then renamed is listed twice, once under each
        // name.
        if (record->Action == FILE_ACTION_ADDED || record->Action == FILE_ACTION_RENAMED_NEW_NAME) {
          // FileNameLength counts bytes, and the name has no closing null.
          created_.push_back(Narrow(std::wstring_view(record->FileName, record->FileNameLength / sizeof(wchar_t))));
        }
        if (record->NextEntryOffset == 0) break;
        offset += record->NextEntryOffset;
      }
    }
    // Only now may the buffer be handed back, since its records have been read.
    Listen();
  }
  return created_;
}
