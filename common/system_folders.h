// Windows folders the installation routines need. Each result ends with a backslash; none of
// these lookups reports an error.
#pragma once

#include <string>

// DAO 3.5 records its libraries' file in this key's "Path" value; without it they are looked
// for in the common-files folder + kDaoBelowCommonFiles.
inline constexpr const char* kDaoRegistryKey = "SOFTWARE\\Microsoft\\Shared Tools\\Dao350";
inline constexpr const char* kDaoBelowCommonFiles = "Microsoft Shared\\DAO\\";

// The Windows system folder; empty when the system gives none.
std::string SystemFolder();

// The folder of the DAO 3.5 libraries: the folder of the "Path" value of the DAO key, otherwise
// the common-files folder + "Microsoft Shared\DAO\"; empty when neither is known.
std::string DaoFolder();

// The Start-menu "Programs" folder: the current user's when `perUser` is true, otherwise the
// all-users one, falling back to the current user's. A single backslash when none is found.
std::string ProgramsFolder(bool perUser);

// The all-users desktop folder, falling back to the current user's. A single backslash when
// none is found.
std::string DesktopFolder();

// The system's common-files folder; empty when it cannot be found.
std::string CommonFilesFolder();

// The full path of this process's own program file; empty when the system does not say.
std::string RunningProgramPath();
