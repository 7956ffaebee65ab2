// The entry point of an executable file, read from its headers: the names its symbol table gives
// the address Windows starts the program at. The programs are linked with their symbols, so a
// test can tell which routine a built file of either build starts in.
#pragma once

#include <string>
#include <vector>

// The global symbols at the file's entry point; empty when the bytes are no PE file or carry no
// symbol table.
std::vector<std::string> EntrySymbols(const std::string& bytes);
