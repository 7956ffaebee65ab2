// The suite's own programs as an installation carries them: in the tool folder inside the
// program folder, where the type changer and the verifier look for the share check. Paths are
// relative to the program folder.
#pragma once

#define TSL_TOOL_FOLDER "Lib\\"

inline constexpr const char* kToolFolder = TSL_TOOL_FOLDER;
inline constexpr const char* kShareCheckProgram = TSL_TOOL_FOLDER "Tsl110_RedXP.exe";
inline constexpr const char* kTypeChangerProgram = TSL_TOOL_FOLDER "Tsl110_TI.exe";
inline constexpr const char* kVerifierProgram = TSL_TOOL_FOLDER "Tsl110_Verif.exe";
