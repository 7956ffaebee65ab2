// Paths compared as the file system sees them, whatever their spelling: letter case, short
// (8.3) names and relative parts.
#pragma once

#include <string>

// The path made full (relative parts resolved against the current folder), its folder in its
// long form when that folder exists, in upper case. The path itself when it cannot be made full.
std::string NormalizedPath(const std::string& path);

// Sixteen hexadecimal digits that stand for the normalized path: every spelling of one path gives
// the same tag, in every run and every version, so a name made with it records where a file
// came from. (64-bit FNV-1a of the normalized path's UTF-8 bytes.)
std::string PathTag(const std::string& path);
