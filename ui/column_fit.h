// Column widths that fit a grid into the room its window gives, as Windows lists size theirs:
// every text whole while the room allows, the room left over to the columns that grow, and the
// long texts cut first when it is short.
#pragma once

#include <vector>

namespace ui {

struct ColumnFit {
  int least = 0;        // the designed width: kept while the room allows
  int content = 0;      // what the column's texts need to show whole
  bool grows = false;   // takes a share of the room left over
  bool yields = false;  // its texts may be cut (the grid ends them with an ellipsis) when the room is short
  bool fixed = false;   // keeps `least` whatever the room (a hidden column, a width the user set)
};

// The widths, in the units of `room` and of the columns, in order:
// 1. each column max(least, content), the columns that grow sharing what is left (in proportion
//    to their widths);
// 2. when that does not fit, the columns give up what their designed width adds to their
//    contents, in proportion, down to their contents;
// 3. when even the contents do not fit, the columns that yield share the room the others leave
//    (the narrowest whole, the widest cut alike), none below half its designed width or its
//    content; the grid then scrolls if it must.
std::vector<int> FitColumnWidths(const std::vector<ColumnFit>& columns, int room);

}  // namespace ui
