// The shortcut maker: our own shell-link routine in place of the setup toolkit's
// fCreateShellLink, replaceable so that tests can play the toolkit's ways of placing links.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <optional>

#include "base/com_scope.h"
#include "base/text.h"
#include "common/change_record.h"
#include "common/directory_search.h"
#include "common/file_operations.h"
#include "common/path_text.h"
#include "common/proposed_changes.h"
#include "common/system_folders.h"
#include "install/modInstalar.h"

namespace {

// Holds the one maker set for the process; it tests false until SetShellLinkMaker stores one.
ShellLinkMaker& Replacement() {
  static ShellLinkMaker maker;
  return maker;
}

// A link that already opens the target this way counts as success: nothing is written and no
// change is recorded. False means that no link was saved or proposed.
bool SaveShellLink(const std::string& linkPath, const std::string& target, const std::string& arguments) {
  if (LinkOpens(linkPath, target, arguments)) return true;
  // Asked before saving, since afterwards a file stands there either way; the record tells
  // "creado" from "reemplazado" by it.
  const bool existed = FileAttributesOf(linkPath) >= 0;
  if (ProposesChanges()) {
    // A diagnosis looks: the folder takes the file, or the link there may be replaced.
    if ((existed ? RemovalRefusal(linkPath) : AddingRefusal(FolderOf(linkPath), FILE_ADD_FILE)) != 0) return false;
    // Nothing reaches the disk here. ReadLink finds the proposal later in the same diagnosis, so
    // LinkOpens and SameLink answer as if the link had been saved.
    ProposeLink(linkPath, {target, arguments, FolderOf(target)});
  } else {
    // Declared before the interface pointers so that it is destroyed after them: they must be
    // released while COM is still available.
    ComScope com;
    Microsoft::WRL::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))) return false;
    if (FAILED(link->SetPath(Widen(target).c_str()))) return false;
    link->SetArguments(Widen(arguments).c_str());
    // The program starts in its own folder, where it finds its files.
    link->SetWorkingDirectory(Widen(FolderOf(target)).c_str());
    Microsoft::WRL::ComPtr<IPersistFile> file;
    if (FAILED(link.As(&file))) return false;
    if (FAILED(file->Save(Widen(linkPath).c_str(), TRUE))) return false;
  }
  RecordChange("acceso directo " + linkPath, existed ? "existía" : "", existed ? "reemplazado" : "creado");
  return true;
}

// What the link file opens; nothing when it is no link.
std::optional<ProposedLink> ReadLink(const std::string& linkPath) {
  // A proposed link goes before the file on disk, which still has its old content during a
  // diagnosis.
  if (ProposesChanges()) {
    if (std::optional<ProposedLink> proposed = ProposedLinkAt(linkPath)) return proposed;
  }
  if (FileAttributesOf(linkPath) < 0) return std::nullopt;
  ComScope com;
  Microsoft::WRL::ComPtr<IShellLinkW> link;
  Microsoft::WRL::ComPtr<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))) ||
      FAILED(link.As(&file)) || FAILED(file->Load(Widen(linkPath).c_str(), STGM_READ)))
    return std::nullopt;
  wchar_t path[MAX_PATH] = {}, arguments[MAX_PATH] = {}, folder[MAX_PATH] = {};
  // Compared with S_OK because GetPath returns S_FALSE, which FAILED lets through, for a link
  // without a file path.
  if (link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH) != S_OK || FAILED(link->GetArguments(arguments, MAX_PATH)) ||
      FAILED(link->GetWorkingDirectory(folder, MAX_PATH)))
    return std::nullopt;
  return ProposedLink{Narrow(path), Narrow(arguments), Narrow(folder)};
}

}  // namespace

// The start folder counts too: a link to the right program that starts in another folder does not
// match, so SaveShellLink writes it again. Arguments must match in case, paths need not.
bool LinkOpens(const std::string& linkPath, const std::string& target, const std::string& arguments) {
  const std::optional<ProposedLink> link = ReadLink(linkPath);
  return link && EqualsIgnoringCase(link->target, target) && link->arguments == arguments &&
         EqualsIgnoringCase(link->folder, FolderOf(target));
}

// Two links that cannot be read are not the same: both must yield a target.
bool SameLink(const std::string& one, const std::string& other) {
  const std::optional<ProposedLink> first = ReadLink(one), second = ReadLink(other);
  return first && second && EqualsIgnoringCase(first->target, second->target) &&
         first->arguments == second->arguments && EqualsIgnoringCase(first->folder, second->folder);
}

// An empty maker brings MakeShellLink back.
void SetShellLinkMaker(ShellLinkMaker maker) { Replacement() = std::move(maker); }

long fCreateShellLink(const std::string& folderName, const std::string& linkName, const std::string& target,
                      const std::string& arguments, long privateFlag, const std::string& parentToken) {
  if (Replacement()) return Replacement()(folderName, linkName, target, arguments, privateFlag, parentToken);
  return MakeShellLink(folderName, linkName, target, arguments, privateFlag, parentToken);
}

// Returns 1 when the link is in place or proposed, 0 on failure or for a parent other than the
// Programs folder.
long MakeShellLink(const std::string& folderName, const std::string& linkName, const std::string& target,
                   const std::string& arguments, long privateFlag, const std::string& parentToken) {
  if (!EqualsIgnoringCase(parentToken, kProgramsToken)) return 0;
  // Any nonzero flag, such as the toolkit's -1, picks the current user's menu; 0 picks all users'.
  std::string folder = ProgramsFolder(privateFlag != 0);
  // Without a folder name the link lies loose in the Programs folder. With group "G" and link "P"
  // it becomes G\P.lnk, and G must exist before the link is saved.
  if (!folderName.empty()) {
    folder += folderName;
    AddTrailingBackslash(folder);
    if (!CreateFolderPath(folder)) return 0;
  }
  return SaveShellLink(folder + linkName + ".lnk", target, arguments) ? 1 : 0;
}
