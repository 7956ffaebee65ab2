// Text for the console a program was started from. The programs are Windows programs without a
// console of their own; a script that starts one with a command line it got wrong still learns
// why: on the standard error the script gave the program, or on its parent's console.
#pragma once

#include <string>

// Writes the program's name (its file's, as the record names it), ": ", the text and a line
// break; nothing when the program has neither.
void WriteToConsole(const std::string& text);
