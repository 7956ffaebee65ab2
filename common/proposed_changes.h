// The diagnosis (/diagnostico): the program runs as it would, but the few primitives that change
// the machine (a settings value, a registry key or value, a folder, a file, a shortcut, a
// catalogue row, a company identifier, a user's mark) propose their change instead of making it:
// the record gets a "propuesto" line with the same what, before and after the real run's
// "cambio" line would carry. Whatever would stop the real run is found out by looking, never by
// trying, and told as an "impedimento".
//
// Later reads see what was proposed (a folder that would be made, a value that would be
// written), so that the diagnosis decides as the real run would. Only the primitives and their
// reads consult this; the programs' routines do not know they are diagnosed.
#pragma once

#include <optional>
#include <string>
#include <vector>

// From now on the run proposes its changes (for the rest of the process). A diagnosis started by
// another one sees what that one proposed before starting it (HandProposalsTo).
void ProposeChanges();
bool ProposesChanges();
// Hands what was proposed so far to the programs this process starts from now on, through their
// environment; `on` false stops handing it.
void HandProposalsTo(bool on);
// How many changes have been proposed so far.
int ProposedChangeCount();
void CountProposedChange();
// The diagnosis's findings in order, for its closing message: each proposed change
// ("what: before -> after"), each impediment, and each message the real run would show (what it
// would store, what it found already done).
struct Finding {
  enum Kind { Change, Impediment, Message } kind;
  std::string text;
};
void NoteFinding(Finding::Kind kind, const std::string& text);
const std::vector<Finding>& Findings();

// ---- Settings files ----
std::optional<std::string> ProposedSettingsValue(const std::string& file, const std::string& section,
                                                 const std::string& key);
void ProposeSettingsValue(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& value);

// ---- Registry (full paths, "HKEY_LOCAL_MACHINE\\SOFTWARE\\...") ----
bool IsProposedKey(const std::string& keyPath);
void ProposeKey(const std::string& keyPath);
std::optional<std::string> ProposedRegistryValue(const std::string& keyPath, const std::string& name);
void ProposeRegistryValue(const std::string& keyPath, const std::string& name, const std::string& value);

// ---- Files and folders (full paths; a folder's with its backslash or without) ----
enum class ProposedPath { Folder, File, Gone };
std::optional<ProposedPath> ProposedPathState(const std::string& path);
// `copyOf`: the file whose bytes a proposed file would hold (its copy, a shortcut's target for a
// link), so that later reads can be answered; empty when unknown. `attributes`: a proposed file's,
// in the bits of directory_search.h.
void ProposePath(const std::string& path, ProposedPath state, const std::string& copyOf = "", int attributes = 0);
std::string ProposedCopyOf(const std::string& path);
int ProposedAttributes(const std::string& path);
// The names the proposed changes add to a folder (Folder or File) and take from it (Gone).
struct ProposedEntry {
  std::string name;
  ProposedPath state;
  int attributes;
};
std::vector<ProposedEntry> ProposedEntriesIn(const std::string& folder);

// ---- Shortcuts ----
// What a proposed shortcut file would open.
struct ProposedLink {
  std::string target, arguments, folder;
};
void ProposeLink(const std::string& path, const ProposedLink& link);
std::optional<ProposedLink> ProposedLinkAt(const std::string& path);

// ---- Room on a volume ----
// Adds the bytes a proposed copy would write on the volume of `path`; false when the volume has
// no room for all the copies proposed on it, with the room there in `freeBytes` and the bytes
// needed in `neededBytes`.
bool ProposeBytesOn(const std::string& path, unsigned long long bytes, unsigned long long& freeBytes,
                    unsigned long long& neededBytes);
