// CreateProgramShortcut: the maker does not say where it put a link (the current user's or all
// users' Start menu, inside the group or not), so it is asked in up to four ways and the file
// system decides. Asking in several ways can leave the link in more than one place (on Windows
// NT the first way puts it into all users' menu, the second into the user's): once the link is
// in its group, what the run left elsewhere goes, so that each shortcut shows once.
#include <windows.h>

#include <vector>

#include "base/file_bytes.h"
#include "base/system_error.h"
#include "base/text.h"
#include "common/change_record.h"
#include "common/directory_search.h"
#include "common/file_operations.h"
#include "common/file_presence.h"
#include "common/run_outcome.h"
#include "common/system_folders.h"
#include "common/windows_version.h"
#include "install/modInstalar.h"

namespace {

// The toolkit's private flag holds a Boolean: -1 true, 0 false.
constexpr long kTrue = -1;
constexpr long kFalse = 0;

bool LinkExists(const std::string& path) { return FileExists(path, 0, false); }

bool MoveLink(const std::string& from, const std::string& to) {
  AppError ignored;
  return RenameFile(from, to, "acceso directo", ignored);
}

// The desktop's copy of the grouped link, unless it already opens what the grouped one does.
void CopyToDesktop(const std::string& grouped, const std::string& onDesktop) {
  if (FileAttributesOf(onDesktop) >= 0 && SameLink(grouped, onDesktop)) return;
  AppError error;
  if (!CopyFileOver(grouped, onDesktop, "acceso directo", error))
    NoteFailure("No se pudo copiar el acceso directo " + grouped + " al escritorio: " + onDesktop + ". " +
                error.Format());
}

// Asks the maker for the link in the group, then for a loose link that is moved into the group.
// False when neither way left a link in `programsFolder`, so the all-users folder is to be tried.
bool AskMaker(const std::string& group, const std::string& linkName, const std::string& target,
              const std::string& parentToken, const std::string& programsFolder) {
  const std::string grouped = programsFolder + group + "\\" + linkName + ".lnk";
  const std::string loose = programsFolder + linkName + ".lnk";
  // The first kind of call is the one the running Windows family expects.
  const long firstKind = IsWindows9x() ? kTrue : kFalse;
  const long secondKind = IsWindows9x() ? kFalse : kTrue;

  fCreateShellLink(group, linkName, target, "", firstKind, parentToken);
  if (LinkExists(grouped) || programsFolder.empty()) return true;
  fCreateShellLink(group, linkName, target, "", secondKind, parentToken);
  if (LinkExists(grouped) || !EqualsIgnoringCase(parentToken, kProgramsToken)) return true;
  for (long kind : {firstKind, secondKind}) {
    fCreateShellLink("", linkName, target, "", kind, parentToken);
    if (LinkExists(loose)) {
      MoveLink(loose, grouped);
      return true;
    }
  }
  return false;
}

// The Start-menu folders a maker may have put the link into: the one the caller gave and both
// menus of the system (a lone backslash is no folder found).
std::vector<std::string> MenuFolders(const std::string& programsFolder) {
  std::vector<std::string> folders;
  for (const std::string& folder : {programsFolder, ProgramsFolder(true), ProgramsFolder(false)}) {
    if (folder.empty() || folder == "\\") continue;
    bool known = false;
    for (const std::string& other : folders) known = known || EqualsIgnoringCase(other, folder);
    if (!known) folders.push_back(folder);
  }
  return folders;
}

// What one run of the routine may leave besides the grouped link it ends with: the same link in
// the group of another menu (also from an earlier run) and loose links that this run made.
class StrayLinks {
 public:
  StrayLinks(const std::string& group, const std::string& linkName, const std::string& programsFolder)
      : group_(group), linkName_(linkName), folders_(MenuFolders(programsFolder)) {
    for (const std::string& folder : folders_) looseBefore_.push_back(LinkExists(Loose(folder)));
  }

  // Everything but the grouped link in `keptFolder`.
  void RemoveAllBut(const std::string& keptFolder) const {
    for (size_t i = 0; i < folders_.size(); ++i) {
      const std::string& folder = folders_[i];
      if (!EqualsIgnoringCase(folder, keptFolder) && LinkExists(Grouped(folder))) DeleteFileQuietly(Grouped(folder));
      // A loose link that was there before is somebody else's.
      if (!looseBefore_[i] && LinkExists(Loose(folder))) DeleteFileQuietly(Loose(folder));
    }
  }

 private:
  std::string Grouped(const std::string& folder) const { return folder + group_ + "\\" + linkName_ + ".lnk"; }
  std::string Loose(const std::string& folder) const { return folder + linkName_ + ".lnk"; }

  std::string group_, linkName_;
  std::vector<std::string> folders_;
  std::vector<bool> looseBefore_;
};

// Steps 3 to 9 of the routine: the maker asked in up to four ways in `programsFolder`, then
// once more in all users' menu. True when the grouped link is in `programsFolder` at the end.
bool PlaceLink(const std::string& group, const std::string& linkName, const std::string& target,
               const std::string& parentToken, std::string& programsFolder, bool repeat) {
  if (!AskMaker(group, linkName, target, parentToken, programsFolder)) {
    // On NT-class systems the maker may have used the all-users menu: look there once.
    const std::string tried = programsFolder;
    programsFolder = ProgramsFolder(false);
    if (!repeat && !EqualsIgnoringCase(programsFolder, tried))
      return PlaceLink(group, linkName, target, parentToken, programsFolder, true);
  }
  return LinkExists(programsFolder + group + "\\" + linkName + ".lnk");
}

}  // namespace

int CreateProgramShortcut(const std::string& group, const std::string& linkName, const std::string& target,
                          const std::string& parentToken, bool desktopCopy, std::string& programsFolder,
                          bool repeat) {
  if (programsFolder.empty() && EqualsIgnoringCase(parentToken, kProgramsToken)) programsFolder = ProgramsFolder(true);
  const StrayLinks strays(group, linkName, programsFolder);

  // A link already in its group that opens the target is left alone: asking the maker again
  // would make one in the other menu only to remove it.
  const bool inPlace = LinkOpens(programsFolder + group + "\\" + linkName + ".lnk", target, "");
  if (!inPlace && !PlaceLink(group, linkName, target, parentToken, programsFolder, repeat)) return -1;
  strays.RemoveAllBut(programsFolder);
  const std::string grouped = programsFolder + group + "\\" + linkName + ".lnk";
  if (desktopCopy) CopyToDesktop(grouped, DesktopFolder() + linkName + ".lnk");
  return 0;
}
