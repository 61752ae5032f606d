#include "platform/ui/lists.h"

#include "fixture.h"

using testing::ElementsAre;

namespace {

// Twenty rows, of which five show.
class Lists : public WindowTest {
 protected:
  std::function<void()> RunList() {
    const auto draw = [](ListHandle, ListMessage, Cell cell, const Rect& rect, bool selected) {
      DrawThemeTextBox(std::to_string(cell.v) + (selected ? "*" : ""), rect);
    };
    return Loop(
        [=, this](WindowRef window) {
          list_ = LNew(window, {.view = {0, 0, 100, 200}, .rows = 20, .cellSize = {20, 200}, .draw = draw});
          LUpdate(list_);
        },
        [this](const EventRecord& event) {
          doubleClicks_ += event.what == mouseDown && LClick(list_, event);
        });
  }

  ListHandle list_ = nullptr;
  int doubleClicks_ = 0;
};

TEST_F(Lists, SelectByClickShiftCommandAndDrag) {
  UserDriver user(RunList());
  user.Click("1");
  user.Click("4", shiftKey);
  user.Click("2", cmdKey);
  EXPECT_EQ(user.Text(), "0\n1*\n2\n3*\n4*\n");
  user.Drag({10, 50}, {50, 50});
  EXPECT_EQ(user.Text(), "0\n1\n2*\n3\n4\n");
  EXPECT_EQ(doubleClicks_, 0);
  user.DoubleClickAt({70, 50});
  EXPECT_EQ(user.Text(), "0\n1\n2\n3*\n4\n");
  EXPECT_EQ(doubleClicks_, 1);
}

TEST_F(Lists, ScrollByWheelAndBarNoFurtherThanTheirEnds) {
  UserDriver user(RunList());
  user.TurnWheel({50, 50}, -1);
  EXPECT_EQ(user.Text(), "3\n4\n5\n6\n7\n");
  user.ClickAt({95, 207});
  EXPECT_EQ(user.Text(), "4\n5\n6\n7\n8\n");
  user.Drag({40, 207}, {120, 207});
  EXPECT_EQ(user.Text(), "15\n16\n17\n18\n19\n");
  user.TurnWheel({50, 50}, 9);
  EXPECT_EQ(user.Text(), "0\n1\n2\n3\n4\n");
}

TEST_F(Lists, KeepTheirSelectionAndViewTrueWhenRowsComeAndGo) {
  UserDriver user(RunList());
  user.Settle();
  user.Do([&] {
    for (const int row : {1, 6, 19}) LSetSelect(list_, {row, 0}, true);
    LScroll(list_, 0, 99);
    LAddRow(list_, 2, 1);
    LDelRow(list_, 16, 5);
  });
  EXPECT_THAT(LGetSelectedCells(list_), ElementsAre(Cell{3, 0}, Cell{5, 0}));
  EXPECT_EQ(user.Text(), "1\n2\n3*\n4\n5*\n");
  user.Do([&] { LDelRow(list_, 0, 0); });
  EXPECT_EQ(user.Text(), "");
}

TEST_F(Lists, LeaveACellAsItWasWhenItsDrawingHasNothingForIt) {
  bool hasData = true;
  const auto draw = [&](ListHandle, ListMessage, Cell cell, const Rect& rect, bool) {
    if (!hasData) return;
    EraseRect(rect);
    DrawThemeTextBox(std::to_string(cell.v), rect);
  };
  UserDriver user(Loop(
      [&, this](WindowRef window) {
        list_ = LNew(
            window,
            {.view = {0, 0, 100, 200}, .rows = 2, .cellSize = {20, 200}, .draw = draw, .drawErases = true});
        LUpdate(list_);
      },
      [](const EventRecord&) {}));
  EXPECT_EQ(user.Text(), "0\n1\n");
  user.Do([&] {
    hasData = false;
    LDraw(list_, {1, 0});
  });
  EXPECT_EQ(user.Text(), "0\n1\n");
}

}  // namespace
