#pragma once

#include <string>

namespace db {

// Rewrites the few Jet SQL forms the programs issue into the embedded engine's SQL:
// "DELETE * FROM t" becomes "DELETE FROM t", and the words True and False become 1 and 0.
// Quoted literals and [bracketed] names are left alone.
std::string RewriteJetStatement(const std::string& statement);

}  // namespace db
