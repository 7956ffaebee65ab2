// The network location check: whether a drive the administrator names is the server's share of
// an installation, as a network terminal sees it.
#pragma once

#include <string>

struct NetworkDriveCheck {
  std::string location;  // the server's program folder on the drive (X:\Tsl\); empty when refused
  std::string refusal;   // why the drive is refused; empty when taken
};

// Checks the drive whose letter `drive` begins with, stopping at the first refusal.
NetworkDriveCheck CheckNetworkDrive(const std::string& drive);
