// Looks values up in short key/value lists.
#pragma once

#include <string>
#include <vector>

// `list` holds key, value, key, value, ... The result is the value after the first key equal to
// `key` (letter case ignored). When none matches and the last pair's key is "True", that pair's
// value is the default result; otherwise the result is empty.
std::string LookupPair(const std::string& key, const std::vector<std::string>& list);
