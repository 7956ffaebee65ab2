// The fault point: a seam for tests that kill a process at every step of a routine that must
// lose nothing whatever instant it is killed at. Such routines pass the point after each of
// their file operations and halfway through each copy; a test sets a function that ends the
// process at the step it chooses. Production sets none, and the point then does nothing.
#pragma once

#include <functional>
#include <string>

// Called with a description of the step just done, e.g. "deleted C:\x.md_".
using FaultPointFunction = std::function<void(const std::string& step)>;

// Replaces the function; an empty one restores the default (nothing).
void SetFaultPoint(FaultPointFunction function);

// Passes the point after `operation` (a verb such as "deleted") on `path`.
void PassFaultPoint(const char* operation, const std::string& path);
