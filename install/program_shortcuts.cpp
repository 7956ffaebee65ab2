// CreateProgramShortcut: the maker does not say where it put a link (the current user's or all
// users' Start menu, inside the group or not), so it is asked in up to four ways and the file
// system decides.
#include <windows.h>

#include "common/file_presence.h"
#include "common/system_folders.h"
#include "common/text.h"
#include "common/windows_version.h"
#include "install/modInstalar.h"

namespace {

// The toolkit's private flag holds a Boolean: -1 true, 0 false.
constexpr long kTrue = -1;
constexpr long kFalse = 0;

bool LinkExists(const std::string& path) { return FileExists(path, 0, false); }

bool MoveLink(const std::string& from, const std::string& to) {
  return MoveFileW(Widen(from).c_str(), Widen(to).c_str()) != FALSE;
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

}  // namespace

int CreateProgramShortcut(const std::string& group, const std::string& linkName, const std::string& target,
                          const std::string& parentToken, bool desktopCopy, std::string& programsFolder,
                          bool repeat) {
  if (programsFolder.empty() && EqualsIgnoringCase(parentToken, kProgramsToken)) programsFolder = ProgramsFolder(true);
  const std::string grouped = programsFolder + group + "\\" + linkName + ".lnk";

  if (!AskMaker(group, linkName, target, parentToken, programsFolder)) {
    // On NT-class systems the maker may have used the all-users menu: look there once.
    const std::string tried = programsFolder;
    programsFolder = ProgramsFolder(false);
    if (!repeat && !EqualsIgnoringCase(programsFolder, tried))
      return CreateProgramShortcut(group, linkName, target, parentToken, desktopCopy, programsFolder, true);
  }

  if (!LinkExists(grouped)) return -1;
  if (desktopCopy)
    CopyFileW(Widen(grouped).c_str(), Widen(DesktopFolder() + linkName + ".lnk").c_str(), FALSE);
  return 0;
}
