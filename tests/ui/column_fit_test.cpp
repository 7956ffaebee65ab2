// Column widths fitted into the room of a window: whole texts first, the room left to the
// columns that grow, the long texts cut alike when the room is short.
#include "ui/column_fit.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using ui::ColumnFit;
using Widths = std::vector<int>;

// A hidden column, a name that grows and yields, a location that grows and yields, a check
// column and a date column that do neither.
std::vector<ColumnFit> Columns(int nameContent, int locationContent) {
  return {
      {.least = 0, .content = 50, .fixed = true},
      {.least = 200, .content = nameContent, .grows = true, .yields = true},
      {.least = 100, .content = locationContent, .grows = true, .yields = true},
      {.least = 40, .content = 20},
      {.least = 60, .content = 70},
  };
}

struct Case {
  const char* name;
  std::vector<ColumnFit> columns;
  int room;
  Widths widths;
};

TEST(FitColumnWidths, WholeTextsFirstThenTheRoomLeftOrTheLongTextsCut) {
  const Case cases[] = {
      // Designed widths and contents (the date needs 70) take 410: 90 more to grow into, 2:1.
      {"room to spare goes to the growing columns", Columns(150, 80), 500, {0, 260, 130, 40, 70}},
      {"exactly the room", Columns(150, 80), 410, {0, 200, 100, 40, 70}},
      // Contents need 320, the designed widths 410: 45 of their 90 of slack kept, in proportion.
      {"short of the designed widths: their slack gives way", Columns(150, 80), 365, {0, 175, 90, 30, 70}},
      {"only the contents fit", Columns(150, 80), 320, {0, 150, 80, 20, 70}},
      // The others need 90; 180 for the two long texts: the shorter one whole, the other cut.
      {"the long texts share what the others leave", Columns(400, 60), 270, {0, 120, 60, 20, 70}},
      {"both long texts cut alike", Columns(400, 300), 290, {0, 100, 100, 20, 70}},
      {"never below half the designed width", Columns(400, 300), 100, {0, 100, 50, 20, 70}},
      {"a column the user sized keeps its width",
       {{.least = 300, .content = 10, .grows = true, .yields = true, .fixed = true},
        {.least = 100, .content = 50, .grows = true, .yields = true}},
       600,
       {300, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Widths widths = ui::FitColumnWidths(c.columns, c.room);
    EXPECT_EQ(widths, c.widths);
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (c.widths == widths && std::string(c.name) != "never below half the designed width") {
      EXPECT_EQ(total, c.room) << "the grid fills its room, no more";
    }
  }
}

}  // namespace
