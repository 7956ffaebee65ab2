// A whole file read into memory, for tools and checks that compare files byte for byte.
#pragma once

#include <string>

// The file's bytes, read while others may read and write it; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
