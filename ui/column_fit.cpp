#include "ui/column_fit.h"

#include <algorithm>
#include <numeric>

namespace ui {
namespace {

int Sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

// Adds `amount` to the widths of the chosen columns in proportion to their weights; the
// remainder of the division goes to the last of them, so that the total is exact.
void Share(std::vector<int>& widths, const std::vector<int>& weights, const std::vector<bool>& chosen, int amount) {
  long long total = 0;
  int last = -1;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (!chosen[i]) continue;
    total += weights[i];
    last = static_cast<int>(i);
  }
  if (last < 0 || amount <= 0) return;
  int given = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (!chosen[i] || static_cast<int>(i) == last) continue;
    const int part = total > 0 ? static_cast<int>(amount * static_cast<long long>(weights[i]) / total) : 0;
    widths[i] += part;
    given += part;
  }
  widths[last] += amount - given;
}

}  // namespace

std::vector<int> FitColumnWidths(const std::vector<ColumnFit>& columns, int room) {
  const size_t count = columns.size();
  std::vector<int> full(count), need(count);
  std::vector<bool> grows(count), slack(count), yields(count);
  for (size_t i = 0; i < count; ++i) {
    const ColumnFit& c = columns[i];
    full[i] = c.fixed ? c.least : std::max(c.least, c.content);
    need[i] = c.fixed ? c.least : c.content;
    grows[i] = c.grows && !c.fixed;
    slack[i] = full[i] > need[i];
    yields[i] = c.yields && !c.fixed;
  }

  if (Sum(full) <= room) {
    Share(full, full, grows, room - Sum(full));
    return full;
  }

  if (Sum(need) <= room) {
    std::vector<int> widths = need, weights(count);
    for (size_t i = 0; i < count; ++i) weights[i] = full[i] - need[i];
    Share(widths, weights, slack, room - Sum(need));
    return widths;
  }

  // The columns that yield share alike what the others leave: ascending by need, each takes
  // its need while that is below an equal share of what is left.
  std::vector<int> widths = need;
  int left = room;
  std::vector<size_t> cut;
  for (size_t i = 0; i < count; ++i) {
    if (yields[i]) {
      cut.push_back(i);
    } else {
      left -= need[i];
    }
  }
  std::ranges::sort(cut, [&](size_t a, size_t b) { return need[a] < need[b]; });
  for (size_t k = 0; k < cut.size(); ++k) {
    const int share = std::max(0, left) / static_cast<int>(cut.size() - k);
    const size_t i = cut[k];
    const int shortest = std::min(need[i], columns[i].least / 2);
    widths[i] = std::max(shortest, std::min(need[i], share));
    left -= widths[i];
  }
  return widths;
}

}  // namespace ui
