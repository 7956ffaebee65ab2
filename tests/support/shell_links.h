// Shell folders and shortcut files as the shell itself reports them, to check the programs'
// shortcuts against an independent path.
#pragma once

#include <string>

// The shell's folder for a CSIDL_* identifier, with a trailing backslash.
std::string ShellFolder(int id);

// The target a link file opens, read back through the shell-link object; empty when the file
// is no link.
std::string LinkTarget(const std::string& linkPath);
