// What a run may change on the test's machine, taken whole, so that two states compare equal
// only when nothing changed: the product's settings files, the registry keys the programs write,
// the Start menu's group and the desktop's shortcuts, and every file and folder below the
// folders named, each with its bytes, attributes and last-write time.
#pragma once

#include <string>
#include <vector>

struct MachineState {
  std::vector<std::string> lines;  // one per value, file or folder, sorted
};

MachineState TakeMachineState(const std::vector<std::string>& folders);

// The lines that differ: "- line" only before, "+ line" only after. Empty when nothing changed.
std::vector<std::string> Differences(const MachineState& before, const MachineState& after);
