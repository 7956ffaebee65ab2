/*
 * Walks a flat list two entries at a time and stops at the first match.
 */
#include "common/lookup_pair.h"

#include "base/text.h"

std::string LookupPair(const std::string& key, const std::vector<std::string>& list) {
  for (size_t i = 0; i < list.size(); i += 2) {
    const bool hasValue = i + 1 < list.size();
    if (EqualsIgnoringCase(list[i], key)) return hasValue ? list[i + 1] : std::string();
    // An odd-length list never meets this test, so it has no default.
    if (i + 2 == list.size() && EqualsIgnoringCase(list[i], "True")) return list[i + 1];
  }
  return {};
}
