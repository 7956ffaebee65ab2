// What a message tells an administrator of a file he must choose about, and whether two files
// hold the same bytes. None of these reports an error to its caller.
#pragma once

#include <string>

// The file's size in bytes; -1 when it cannot be read.
long long FileSizeOf(const std::string& path);

// When the file was last written, in local time as an OLE date; 0 when it cannot be read.
double LastWriteDateOf(const std::string& path);

// Both files can be read, while others may read and write them, and hold the same bytes.
// Compared piece by piece, so that large databases need little memory.
bool HoldSameBytes(const std::string& a, const std::string& b);
