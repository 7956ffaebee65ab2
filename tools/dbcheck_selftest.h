// dbcheck selftest: every operation of the data-access layer that the programs use, run against a
// scratch database made for the purpose and deleted at the end. On Windows with the Jet 4.0
// provider (the 32-bit release build) the scratch database is a password-protected Jet file made
// through ADOX.Catalog with Jet SQL; anywhere else it is an embedded-engine file.
#pragma once

#include <functional>
#include <string>

namespace selftest {

enum class Engine { Jet, Embedded };

// Jet where this process can reach the Jet 4.0 provider, the embedded engine elsewhere.
Engine EngineOfThisProcess();

// The scratch database's path in `folder` (ending with a backslash): a name no file has yet.
std::string ScratchDatabasePath(const std::string& folder);

// Runs every step on a new database at `path` (which must not exist) and deletes it at the end.
// Prints one Spanish line per step through `print`, the engine first. Returns true when every
// step passed. Never prints a password.
bool RunSelfTest(Engine engine, const std::string& path, const std::function<void(const std::string&)>& print);

// The line with every occurrence of either database password masked.
std::string WithoutPasswords(std::string line);

}  // namespace selftest
