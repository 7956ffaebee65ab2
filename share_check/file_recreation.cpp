#include "share_check/file_recreation.h"

#include <windows.h>

#include <map>

#include "base/system_error.h"
#include "base/text.h"
#include "common/change_record.h"
#include "common/directory_search.h"
#include "common/file_copy.h"
#include "common/file_facts.h"
#include "common/file_operations.h"
#include "common/path_tag.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/suite_programs.h"
#include "ui/pending_events.h"

namespace {

const char* const kImageName = "Tsl_Fondo";
const char* const kImageExtension = ".jpg";
// Between a file's name and the tag of its full path in the name of its copy.
const char* const kCopyMark = ".copia";

std::string TemporaryPathFor(const std::string& programFolder, const std::string& path) {
  return programFolder + kToolFolder + FileNameOf(path) + kCopyMark + "-" + PathTag(path);
}

// The name earlier versions used: the file's name with its last character replaced by "_".
std::string EarlierTemporaryPathFor(const std::string& programFolder, const std::string& name) {
  return programFolder + kToolFolder + name.substr(0, name.size() - 1) + "_";
}

bool Contains(const std::vector<std::string>& paths, const std::string& path) {
  for (const std::string& known : paths)
    if (EqualsIgnoringCase(known, path)) return true;
  return false;
}

// An empty folder setting makes paths relative to wherever the program was started: such
// copies belong to no installation.
bool BelongsHere(const FileToRecreate& file) {
  return IsFullPath(file.path) && IsFullPath(file.temporaryPath) && IsFullPath(file.earlierTemporaryPath);
}

// A copy under the file's own name: it got that name only once complete (a copy renamed once
// whole, or the file itself moved there), so it is a whole copy of that one file.
LeftoverCopy JudgeOwnCopy(const FileToRecreate& file) {
  LeftoverCopy copy{file.temporaryPath, file.path, LeftoverCopy::Fate::PutBack};
  // A file that stands there with other bytes may be one made anew since the copy was left
  // (the main program replacing a database it missed): the copy may hold the only data.
  if (AnyFileAt(file.path))
    copy.fate = HoldSameBytes(file.temporaryPath, file.path) ? LeftoverCopy::Fate::NotNeeded : LeftoverCopy::Fate::Kept;
  return copy;
}

// A copy under a name earlier versions gave it, which says only the file's name: it goes back
// where its name is missing, when that is one place only. Equal bytes elsewhere do not make
// it superfluous: the same image often stands here and one level up.
LeftoverCopy JudgeEarlierCopy(const std::string& copy, const std::vector<std::string>& places) {
  std::vector<std::string> missing;
  for (const std::string& place : places)
    if (!AnyFileAt(place)) missing.push_back(place);
  if (missing.size() == 1) return {copy, missing[0], LeftoverCopy::Fate::PutBack};
  return {copy, "", LeftoverCopy::Fate::Kept};
}

}  // namespace

std::vector<FileToRecreate> FilesToRecreate(const std::string& programFolder, const std::string& databaseFolder) {
  const std::string parentFolder = ParentFolderOf(programFolder);
  const std::string image = std::string(kImageName) + kImageExtension;
  const std::string versionedImage = std::string(kImageName) + "-" + ProductVersionCode() + kImageExtension;
  auto row = [&](const std::string& folder, const std::string& name, bool always) {
    return FileToRecreate{folder + name, TemporaryPathFor(programFolder, folder + name),
                          EarlierTemporaryPathFor(programFolder, name), always};
  };
  return {
      row(programFolder, kMainProgramFile, true),
      row(databaseFolder, kCatalogueFile, true),
      row(databaseFolder, kSecondDatabaseFile, true),
      row(programFolder, image, false),
      row(parentFolder, image, false),
      row(programFolder, versionedImage, false),
      row(parentFolder, versionedImage, false),
  };
}

bool IsPresent(const std::string& path) {
  const std::string found = FirstDirectoryEntry(path, kAttrNormal);
  return !found.empty() && EqualsIgnoringCase(found, FileNameOf(path));
}

std::vector<LeftoverCopy> FindLeftoverCopies(const std::vector<FileToRecreate>& files, const std::string& toolFolder) {
  std::vector<LeftoverCopy> leftovers;
  if (!IsFullPath(toolFolder)) return leftovers;
  std::vector<std::string> copyNames;  // every name a copy of these files has, or had
  std::map<std::string, std::vector<std::string>> earlierCopies;  // earlier name -> the files it served
  for (const FileToRecreate& file : files) {
    if (!BelongsHere(file)) continue;
    std::vector<std::string>& places = earlierCopies[ToUpper(file.earlierTemporaryPath)];
    // At a drive root the image one level up is the image here.
    if (Contains(places, file.path)) continue;
    places.push_back(file.path);
    copyNames.push_back(file.temporaryPath);
    if (AnyFileAt(file.temporaryPath)) leftovers.push_back(JudgeOwnCopy(file));
  }
  for (const FileToRecreate& file : files) {
    auto served = earlierCopies.find(ToUpper(file.earlierTemporaryPath));
    if (served == earlierCopies.end()) continue;
    const std::string& copy = file.earlierTemporaryPath;
    copyNames.push_back(copy);
    // A database folder that is Lib\ holds the database itself under this name.
    bool isAFile = false;
    for (const std::string& place : served->second) isAFile = isAFile || IsSameFile(copy, place);
    if (AnyFileAt(copy) && !isAFile) leftovers.push_back(JudgeEarlierCopy(copy, served->second));
    earlierCopies.erase(served);
  }
  for (const std::string& name : DirectoryEntries(toolFolder + "*" + kCopyMark + "*", kAttrHidden | kAttrSystem)) {
    const std::string copy = toolFolder + name;
    if (!IsPartialCopyName(name) && !Contains(copyNames, copy)) leftovers.push_back({copy, "", LeftoverCopy::Fate::Kept});
  }
  return leftovers;
}

bool WillBePutBack(const std::string& path, const std::vector<LeftoverCopy>& leftovers) {
  for (const LeftoverCopy& copy : leftovers)
    if (copy.fate == LeftoverCopy::Fate::PutBack && EqualsIgnoringCase(copy.origin, path)) return true;
  return false;
}

std::vector<LeftoverCopy> PutBackLeftoverCopies(const std::vector<FileToRecreate>& files,
                                                const std::vector<LeftoverCopy>& leftovers,
                                                const std::string& toolFolder) {
  std::vector<std::string> abandoned = IsFullPath(toolFolder) ? AbandonedPartialCopiesIn(toolFolder) : std::vector<std::string>{};
  for (const FileToRecreate& file : files) {
    if (!BelongsHere(file)) continue;
    for (const std::string& partial : AbandonedPartialCopiesOf(file.path)) abandoned.push_back(partial);
  }
  for (const std::string& partial : abandoned) DeleteFileQuietly(partial);

  std::vector<LeftoverCopy> kept;
  for (const LeftoverCopy& copy : leftovers) {
    AppError error;
    switch (copy.fate) {
      case LeftoverCopy::Fate::PutBack:
        // Often the file itself, moved out of its name by the run that stopped: on one volume it
        // goes back as it is, not a byte written.
        if (!MoveToNewFile(copy.path, copy.origin, error)) kept.push_back(copy);
        break;
      case LeftoverCopy::Fate::NotNeeded:
        DeleteFileQuietly(copy.path);
        break;
      case LeftoverCopy::Fate::Kept:
        kept.push_back(copy);
        break;
    }
  }
  return kept;
}

void RecreateFile(const std::string& path, const std::string& temporaryPath) {
  auto failure = [&](const AppError& error, const std::string& onlyCopy = "") {
    return RecreationFailure{path, onlyCopy, error};
  };
  // A copy that would be the file itself.
  if (IsSameFile(path, temporaryPath)) throw failure(SystemError(ERROR_FILE_EXISTS));

  // The file leaves its name for its copy's: nobody can open it under its name and write what
  // its copy back would miss. A program that holds it open stops the run here, before anything
  // of it changed; so does a copy that an earlier run left at the temporary path and this run
  // kept, which is never replaced.
  AppError error;
  if (!MoveToNewFile(path, temporaryPath, error)) throw failure(error);
  ui::ProcessPendingEvents();

  // Written anew under its name: the one time its bytes are written.
  if (!CopyToNewFile(temporaryPath, path, error)) {
    // While its name is still free the file goes back as it was; otherwise its copy, then the
    // only one, stays where it is.
    AppError ignored;
    if (MoveToNewFile(temporaryPath, path, ignored)) throw failure(error);
    throw failure(error, temporaryPath);
  }
  ui::ProcessPendingEvents();

  DeleteFileQuietly(temporaryPath);
  RecordChange("archivo " + path, "", "vuelto a crear");
  ui::ProcessPendingEvents();
}
