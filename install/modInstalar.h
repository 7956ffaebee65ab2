// modInstalar: the installation routines the type changer and the verifier share. Registering
// the program, its Start-menu shortcuts, finding where an installation belongs, checking the
// DAO libraries, and the one way both record an installation. Status results are 0 for success
// and -1 for failure.
#pragma once

#include <functional>
#include <string>

// ---- Registration (program_registration.cpp) ----

// The App Paths entry of the main program: its default value names Tessa110.exe's path.
inline constexpr const char* kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tessa110.exe";

// The maker's uninstaller, kept in the Windows directory.
inline constexpr const char* kUninstallerFile = "DInstVLM.exe";
// The uninstaller's folder: the Windows directory, ending with a backslash.
std::string UninstallerFolder();

// Records the installation type (in the type table's spelling, whatever its case) and the
// program folder (ending with a backslash) in Tessa110.ina, Velmora.INI, the program's registry
// key, the App Paths entry of Tessa110.exe, the maker's program list and (when the uninstaller
// is there) the maker's uninstall entry.
// -1 when the program key cannot be opened, when the registry or the caller holds a type that
// is none of the four, or when a settings file refuses the type; nothing written before is
// undone. Shows its own messages.
int RegisterProgram(const std::string& installationType, const std::string& programLocation);

// ---- Shortcuts (program_shortcuts.cpp, shell_link.cpp) ----

// The location token of the Start menu's "Programs" folder.
inline constexpr const char* kProgramsToken = "$(Programs)";

// The shortcut maker, in place of the setup toolkit's fCreateShellLink and with its arguments:
// the folder inside the location (empty: none), the link name without ".lnk", the target, the
// target's arguments, the private flag (non-zero: the current user's Start menu; 0: all users')
// and the location token. Its result is not used.
using ShellLinkMaker = std::function<long(const std::string& folderName, const std::string& linkName,
                                          const std::string& target, const std::string& arguments, long privateFlag,
                                          const std::string& parentToken)>;
// Replaces the maker; an empty function restores ours.
void SetShellLinkMaker(ShellLinkMaker maker);
// Calls the maker in place.
long fCreateShellLink(const std::string& folderName, const std::string& linkName, const std::string& target,
                      const std::string& arguments, long privateFlag, const std::string& parentToken);
// Our maker: a shell link saved as linkName + ".lnk" in the Programs folder the private flag
// selects, inside folderName (created when missing). A link there that already opens the target
// so is left as it is. 1 when the link is there, 0 otherwise (also for a token other than
// "$(Programs)").
long MakeShellLink(const std::string& folderName, const std::string& linkName, const std::string& target,
                   const std::string& arguments, long privateFlag, const std::string& parentToken);

// True when the shell link file at `linkPath` opens `target` with `arguments` in the target's
// folder, as our maker makes it.
bool LinkOpens(const std::string& linkPath, const std::string& target, const std::string& arguments);
// True when both link files open the same target with the same arguments in the same folder.
bool SameLink(const std::string& one, const std::string& other);

// Puts the shortcut linkName + ".lnk" to `target` into the group folder of the Start menu's
// Programs folder, whichever way the maker places it, and with `desktopCopy` copies it to the
// desktop. A grouped link that already opens the target, and a desktop copy equal to it, are
// left as they are, so that a sound installation gets no change. `programsFolder` is the Programs folder to look in (found when empty); it becomes the
// all-users folder when the link could only be found there, so the caller's next shortcut
// starts from it. 0 when the grouped link exists at the end, -1 otherwise. `repeat` is set only
// by the routine itself.
int CreateProgramShortcut(const std::string& group, const std::string& linkName, const std::string& target,
                          const std::string& parentToken, bool desktopCopy, std::string& programsFolder,
                          bool repeat = false);

// ---- Locating the installation (installation_location.cpp) ----

// The maker's other programs, oldest first: rows 1 to 5 keep their settings in code + ".ini",
// rows 6 to 17 in code + ".ina" (in the Windows directory, section = code); the program file is
// code + "100.exe" in row 1 and code + ".exe" elsewhere.
inline constexpr int kMakerProgramCount = 17;
extern const char* const kMakerPrograms[kMakerProgramCount];

// Root of the system drive ("C:\").
std::string SystemDriveRoot();
// SystemDriveRoot + "Archivos de programa\Velmora\Tsl\".
std::string StandardProgramFolder();
// SystemDriveRoot + "Velmora\Tsl\", the default folder where the Windows version is reported
// as Vista's.
std::string MakerRootProgramFolder();

struct ProposedFolder {
  std::string folder;  // ends with a backslash
  bool found = false;  // true when it sits beside another installed program of the maker
};
// The local program folder for a single-user or server installation: "Tsl\" beside the most
// recent of the maker's programs installed locally, otherwise the standard folder.
ProposedFolder ProposeProgramFolder();

// The folder of the Tessa110.exe that the App Paths entry names, read without creating the key;
// empty when it names none.
std::string AppPathsProgramFolder();

// On a network terminal: the first network drive that shows Tessa110r.ina at its root or
// Tsl\Tessa110.exe, as its root in upper case + "Tsl\"; empty when none does.
std::string FindServerLocation();

// ---- Names of an installation's shortcuts (installation_setup.cpp) ----

// The Start-menu group folder of the maker's shortcuts.
inline constexpr const char* kShortcutGroup = "Velmora";

// The main program's manual and its shortcut: "Manual de Tessaline v110" (+ ".pdf" for the file).
std::string ManualName();

// ---- DAO libraries (dao_verification.cpp) ----

// Whose title an unexpected error carries: the type changer's ("Tessaline 1.10") or the
// verifier's ("Tessaline v 1.10").
enum class DaoCheckCaller { TypeChanger, Verifier };

// When the system does not say where the DAO libraries are, finds DAO350.DLL or dao360.dll in
// the standard shared folder and records it as the DAO key's "Path". Neither library there:
// a message, then ProgramEnd is thrown. 0, or -1 after an unexpected error (reported).
int pfaVerifDAO(DaoCheckCaller caller);

// ---- Recording an installation (installation_record.cpp) ----

// What RecordInstallation records.
struct InstallationRecord {
  std::string installationType;  // recorded as given
  std::string programFolder;     // ends with a backslash; already holds the installation
  DaoCheckCaller caller;         // whose title an error of the DAO check carries
  // The program's own step, run after the shortcuts and before the DAO check; none when empty.
  std::function<void()> ownStep;
};

// Records an installation wherever the main program and Windows look for it, then hands over:
// the registration, Tessa110.ina's settings, the folders Empresas\ and Resp\, TabTarif, the
// Start-menu shortcuts, the program's own step, the DAO check and the next program, in that
// order; the type changer applying a change and the verifier repairing alike.
// One policy for a step that fails:
// - a step that records (the registration, the settings, TabTarif) and fails ends it: false,
//   and nothing after that step is written or started; the caller says what could not be
//   saved. An error raised inside such a step goes on to the caller;
// - any other step that fails, even with an error raised inside it, leaves the installation
//   recorded: the rest goes on, without a message.
// True once the next program's start has been asked for. ProgramEnd (the DAO libraries
// missing) leaves it.
bool RecordInstallation(const InstallationRecord& record);
