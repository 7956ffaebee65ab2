// Tsl110_redXP: prepares a server installation for its network terminals by re-creating the
// main program, its databases and its background images in place. It runs interactively, or
// unattended when the verifier or the type changer hand over to it (SharedCheck = "Instalacion").
#pragma once

#include <string>
#include <vector>

namespace ui {
class PictureBox;
}

// The whole program as its entry point runs it, with the command line's arguments: unattended
// (/silencioso) as when handed over, but with no window and no main program at the end. Returns
// the exit code (common/program_command_line.h).
int RunShareCheckProgram(const std::vector<std::string>& arguments);

// The start routine: the checks, the question when the check was already done, the re-creation
// under the progress window, SharedCheck = "Si", then the success message or the main program.
void StartShareCheck();

// Draws a progress bar filled to `fraction` (0 to 1) with a centred caption: `label`, or the
// percentage when it is empty (shown as 1 to 99 unless `final`).
void PaintProgress(ui::PictureBox& box, float fraction, const std::string& label, bool final);
