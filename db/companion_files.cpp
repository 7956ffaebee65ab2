/*
 * Tells an engine's side files by the name's ending, ignoring letter case; a bare ".ldb" with
 * nothing before it does not count.
 */
#include "db/companion_files.h"

#include <string_view>

#include "base/text.h"

namespace db {

bool IsEngineCompanionFile(const std::string& fileName) {
  const std::string_view name = fileName;
  for (std::string_view ending : {"-journal", "-wal", "-shm", ".ldb"})
    if (name.size() > ending.size() && EqualsIgnoringCase(name.substr(name.size() - ending.size()), ending))
      return true;
  return false;
}

}  // namespace db
