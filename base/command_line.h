// Command lines for CreateProcess, built so that the started program's C runtime splits them
// back into exactly the arguments given.
#pragma once

#include <string>
#include <vector>

// One argument, quoted only where it needs it; backslashes before a quote are doubled.
std::wstring QuoteArgument(const std::wstring& argument);

// The arguments, each quoted as it needs, separated by spaces.
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);
