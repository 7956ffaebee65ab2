// Where the installation is when Tessa110.ina names no program folder: the places that may
// still know it, each taken only when it holds the main program, so that a repair never records
// a folder the main program is not in.
#include <windows.h>

#include "base/text.h"
#include "common/directory_search.h"
#include "common/file_presence.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/registry.h"
#include "common/settings_keys.h"
#include "common/shared_messages.h"
#include "common/suite_programs.h"
#include "common/system_folders.h"
#include "install/modInstalar.h"
#include "verifier/modVerif.h"

namespace {

// The folder the program's key records, read without creating the key; empty when none.
std::string RegisteredProgramFolder() {
  RegistryKey key;
  if (!OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kProgramRegistryKey, false, "", "", "", true)) return {};
  return AsFolder(QueryRegistryValue(key, kLocationKey, "", "", false, ""));
}

// The installation this verifier belongs to: it is run from its program folder's Lib\.
std::string FolderAboveOwnToolFolder() {
  const std::string ownFolder = FolderOf(RunningProgramPath());
  if (!EqualsIgnoringCase(FileNameOf(RemoveTrailingBackslash(ownFolder)), RemoveTrailingBackslash(kToolFolder)))
    return {};
  return ParentFolderOf(ownFolder);
}

// Where the installation goes when no source names a folder. Windows 7 has a short name of its
// own, so only Vista and the versions reported like it leave "Archivos de programa".
std::string DefaultProgramFolder(const VerifierRun& run) {
  if (!run.newerWindows) return StandardProgramFolder();
  if (run.proposed.found) return run.proposed.folder;
  return MakerRootProgramFolder();
}

bool HoldsMainProgram(const std::string& folder) { return FileExists(folder + kMainProgramFile, kAttrNormal, false); }

}  // namespace

std::string FindInstalledFolder(const VerifierRun& run, std::vector<PlaceLookedAt>& looked) {
  const PlaceLookedAt places[] = {
      {RegisteredProgramFolder(), "la que anota el registro del programa"},
      {AppPathsProgramFolder(), "la que anota el registro de Windows en App Paths"},
      {FolderAboveOwnToolFolder(), "la que contiene la carpeta Lib\\ de esta verificación"},
      {DefaultProgramFolder(run), "la carpeta predeterminada"},
  };
  for (const PlaceLookedAt& place : places) {
    if (place.folder.empty()) continue;
    if (HoldsMainProgram(place.folder)) return place.folder;
    looked.push_back(place);
  }
  return {};
}
