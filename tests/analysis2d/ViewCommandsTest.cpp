/*
 * Replays click sequences on the trace-header axis items and rotates a small list of line names,
 * on plain values and without a window. A click case starts from a fresh tick state, so its
 * expected ticks result from that sequence alone.
 */
#include "analysis2d/ViewCommands.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Item = TTraceHeaderAxisItem;

TEST(ViewCommands, TraceHeaderAxisTicks) {
  struct Case {
    const char* name;
    std::vector<Item> clicks;
    TTraceHeaderAxisTicks expected;  // Axis, AtTheTop, Coordinates, TimeCollect, AtTheBottom, AtMinDistance
  };
  // A repeated click takes away the item's tick and the axis tick but leaves Coordinates as it
  // was.
  const Case cases[] = {
      {"coordinates, then at the bottom", {Item::Coordinates, Item::AtTheBottom},
       {true, false, true, false, true, false}},
      {"coordinates, time collect, time collect", {Item::Coordinates, Item::TimeCollect, Item::TimeCollect},
       {false, false, true, false, false, false}},
      {"at the bottom twice", {Item::AtTheBottom, Item::AtTheBottom}, {false, false, false, false, false, false}},
      {"at min. distance clears the others", {Item::Coordinates, Item::AtMinDistance},
       {true, false, true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTraceHeaderAxisTicks t;
    for (Item i : c.clicks) ApplyTraceHeaderAxisClick(t, i);
    EXPECT_EQ(t, c.expected);
  }
}

TEST(ViewCommands, RotatingShownLines) {
  // Lines count from 1, so slot 0 stays empty; rotating 3 wraps L1 into slot 3.
  std::array<std::string, 13> names{};
  names[1] = "L1";
  names[2] = "L2";
  names[3] = "L3";
  names[4] = "L4";
  RotateShownLines(names, 3);
  EXPECT_EQ(names[1], "L2");
  EXPECT_EQ(names[2], "L3");
  EXPECT_EQ(names[3], "L1");
  EXPECT_EQ(names[4], "L4") << "a slot beyond the shown ones stays";
}

}  // namespace
