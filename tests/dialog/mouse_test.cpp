// The mouse on the list (items, empty slots, the scroll bar and its thumb) and on the
// buttons (pressed look, sliding off, focus moving to the field pressed).

#include <string>

#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "tests/dialog/dialog_fixture.h"

namespace dialog_test {
namespace {

// Three cells into the slot, so that the pointer is well inside it: view column 1 gives 19 + 14 +
// 3 = 36.
constexpr int kSlotColumn(int viewColumn) { return kSlotLeft + viewColumn * kSlotWidth + 3; }
constexpr int kSlotRow(int viewRow) { return kSlotTop + viewRow; }
// Inside the window but on no field.
constexpr int kEmptyColumn = 15, kEmptyRow = 18;

class MouseOnDisplay : public ::testing::TestWithParam<Display> {};
INSTANTIATE_TEST_SUITE_P(Displays, MouseOnDisplay, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return DisplayName(info.param); });

TEST_P(MouseOnDisplay, PressAndReleaseOnAnItemChoosesIt) {
  DialogRun run(GetParam());
  run.click(kSlotColumn(1), kSlotRow(2)).run();
  // View column 1, row 2 is index 8 + 2 = 10, reported as item 11 because values count from 1.
  EXPECT_EQ(run.polls, (std::vector<Poll>{{1, 1, 11}}));
  EXPECT_EQ(List().current, 10);
  EXPECT_TRUE(SlotHighlighted(GetParam(), 1, 2));
  // The remembered press must be gone after the release, or it could be taken for a new choice
  // later.
  EXPECT_FALSE(menu::dialog::State().buttonSeenDown);
}

TEST_P(MouseOnDisplay, HighlightFollowsThePointerAndSlidingOutChoosesNothing) {
  DialogRun run(GetParam());
  run.mouseTo(kSlotColumn(0), kSlotRow(4))
      .press()
      .mouseTo(kSlotColumn(2), kSlotRow(1))
      .then([&] {
        // Column 2, row 1 is index 2 x 8 + 1 = 17. The highlight has moved there from index 4 with
        // the button still held.
        EXPECT_EQ(List().current, 17);
        EXPECT_EQ(HighlightedSlots(GetParam()), 1);
      })
      .mouseTo(kEmptyColumn, kEmptyRow)
      .release()
      .run();
  EXPECT_TRUE(run.polls.empty());
  // Releasing outside chooses nothing, but the highlight stays on the last item the pointer
  // touched.
  EXPECT_EQ(List().current, 17);
  EXPECT_FALSE(menu::dialog::State().buttonSeenDown);
}

TEST_P(MouseOnDisplay, PressOnAnEmptySlotHighlightsTheLastItem) {
  DialogRun run(GetParam());
  run.count = 20;
  run.mouseTo(kSlotColumn(2), kSlotRow(7))
      .press()
      .then([&] {
        // The slot pressed would be index 23, beyond the 20 items, so it is limited to 19, which
        // is shown in column 2, row 3. The release chooses that item although the pointer is still
        // over the empty slot.
        EXPECT_EQ(List().current, 19);
        EXPECT_TRUE(SlotHighlighted(GetParam(), 2, 3));
      })
      .release()
      .run();
  EXPECT_EQ(run.polls, (std::vector<Poll>{{1, 1, 20}}));
}

struct EdgeCase {
  const char* name;
  int count;
  std::vector<uint16_t> keys;
  int column;  // pressed on the list's bottom edge
  int current;
  int firstVisible;
};

class BottomEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(BottomEdge, ActsOncePerPressHoweverLongItIsHeld) {
  const EdgeCase& c = GetParam();
  DialogRun run;
  run.count = c.count;
  // The keys come first, so that the list is already scrolled and the thumb in place when the edge
  // is pressed.
  run.keys(c.keys).mouseTo(c.column, kBarRow).press();
  // Held while the pointer wanders along the edge: nothing more happens.
  for (int column : {kTrackLeft, kTrackLeft + 20, kRightArrow, kLeftArrow}) {
    // The pointer crosses both arrows while the button is held; were the press to act again, Home
    // or End would change the values checked here.
    run.mouseTo(column, kBarRow).then([&] {
      EXPECT_EQ(List().current, c.current);
      EXPECT_EQ(List().firstVisible, c.firstVisible);
    });
  }
  run.release().run();
  EXPECT_EQ(List().current, c.current);
  EXPECT_EQ(List().firstVisible, c.firstVisible);
  EXPECT_TRUE(run.polls.empty());
  EXPECT_FALSE(menu::dialog::State().buttonSeenDown);
}

// After End the thumb is at offset 38, so a press at offset 3 lies to its left. Pages are counted
// from the first item in steps of 24: index 200 is on the page starting at 192, and the one before
// starts at 168. Without a bar the right arrow's cell still acts as End.
INSTANTIATE_TEST_SUITE_P(
    Cases, BottomEdge,
    ::testing::Values(EdgeCase{"TrackRightOfThumbIsPgDn", 201, {}, kTrackLeft + 10, 24, 24},
                      EdgeCase{"TrackLeftOfThumbIsPgUp", 201, {kEnd}, kTrackLeft + 3, 168, 168},
                      EdgeCase{"LeftArrowIsHome", 201, {kEnd}, kLeftArrow, 0, 0},
                      EdgeCase{"RightArrowIsEnd", 201, {}, kRightArrow, 200, 184},
                      EdgeCase{"RightArrowWithoutBarIsEnd", 24, {}, kRightArrow, 23, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(MouseOnDisplay, ThumbDragMovesToWhereItIsReleasedOnTheTrack) {
  DialogRun run(GetParam());
  run.count = 201;
  // The list starts at its first column, so the thumb is in the first track cell and this press
  // takes hold of it.
  run.mouseTo(kTrackLeft, kBarRow)
      .press()
      .then([] {
        // While dragged the thumb has left the track.
        EXPECT_EQ(Text(kTrackLeft, kBarRow, kTrackLength), std::string(kTrackLength, '\xB0'));
      })
      .mouseTo(kTrackLeft + 20, kBarRow)
      .release()
      .run();
  // q = 21 of 40 cells over 26 columns: column 13.
  EXPECT_EQ(List().current, 104);
  // Column 13 starts at index 13 x 8 = 104 and becomes the third column of the view, which
  // therefore starts at column 11, index 88.
  EXPECT_EQ(List().firstVisible, 88);
  // The thumb is placed from the column reached: 13 x 40 div 26 = 20, the very cell where it was
  // released.
  EXPECT_EQ(List().thumbOffset, 20);
  EXPECT_EQ(Text(kTrackLeft + 20, kBarRow, 1), "\xB1");
  EXPECT_EQ(SlotText(2, 0), std::string("ITEM105.MOD") + std::string(3, ' '));
  EXPECT_TRUE(run.polls.empty());
}

TEST(Mouse, ThumbReleasedOffTheTrackStaysWhereItWas) {
  DialogRun run;
  run.count = 201;
  // Four Rights reach index 32 in column 4, which puts the thumb at 4 x 40 div 26 = 6. The press
  // must hit that cell to pick it up.
  run.keys({kRight, kRight, kRight, kRight})
      .mouseTo(kTrackLeft + 6, kBarRow)
      .press()
      .mouseTo(kEmptyColumn, kEmptyRow)
      .release()
      .run();
  EXPECT_EQ(List().current, 32);
  EXPECT_EQ(List().thumbOffset, 6);
  std::string track(kTrackLength, '\xB0');
  track[6] = '\xB1';
  EXPECT_EQ(Text(kTrackLeft, kBarRow, kTrackLength), track);
  EXPECT_EQ(HighlightedSlots(Display::Text), 1);
}

TEST_P(MouseOnDisplay, PressOnAnotherFieldFocusesItAndTheReleaseChoosesIt) {
  DialogRun run(GetParam());
  run.click(kQuitLeft + 4, kButtonTop + 1).run();
  // The pointer's cell in the window: row 13, column 35.
  EXPECT_EQ(run.polls, (std::vector<Poll>{{3, 0, 0}, {3, 1, 13 * 256 + 35}}));
  EXPECT_EQ(HighlightedSlots(GetParam()), 0);
}

TEST(Mouse, ButtonShowsPressedWhileHeldAndSlidingOffChoosesNothing) {
  DialogRun run;
  const int textColumn = kInfoLeft + 1, textRow = kButtonTop + 1;
  run.mouseTo(kInfoLeft, kButtonTop)
      .press()
      .then([&] {
        EXPECT_EQ(pc::video().cell(textColumn, textRow).attr, 0x83);  // 0x38 exchanged
        // The frame's focused attribute 0x1A with its halves exchanged; the press has already
        // given the button the focus.
        EXPECT_EQ(pc::video().cell(kInfoLeft, kButtonTop).attr, 0xA1);
      })
      .mouseTo(kEmptyColumn, kEmptyRow)
      .then([&] { EXPECT_EQ(pc::video().cell(textColumn, textRow).attr, 0x38); })
      .release()
      .run();
  // The one poll is the focus move of the press. The button keeps the focus after the slide, so
  // its text stays in capitals and bright.
  EXPECT_EQ(run.polls, (std::vector<Poll>{{2, 0, 0}}));
  EXPECT_EQ(Text(textColumn, textRow, 8), "  INFO  ");
  EXPECT_EQ(pc::video().cell(textColumn, textRow).attr, 0x38);
}

TEST(Mouse, PressLeftOverByAnotherFieldNeverChoosesLater) {
  // A click on Info, then back to the list with the pointer resting over an item.
  DialogRun run;
  run.click(kInfoLeft + 2, kButtonTop + 1)
      .mouseTo(kSlotColumn(1), kSlotRow(1))
      .keys({kTab, kTab})
      .run();
  // Press, release and two TABs give four polls. A fifth would mean that the old click had chosen
  // the item under the resting pointer; the size is asserted because the entries are indexed
  // below.
  ASSERT_EQ(run.polls.size(), 4u);
  EXPECT_EQ(run.polls[1].done, 1);
  EXPECT_EQ(run.polls[3], (Poll{1, 0, 0}));
  EXPECT_EQ(List().current, 0);
}

TEST(Mouse, ButtonPressCarriedAwayByTabNeverChoosesLater) {
  DialogRun run;
  run.mouseTo(kInfoLeft + 2, kButtonTop + 1)
      .press()
      .then([] {
        // TAB while the pointer, button still held, leaves the window.
        pc::keyboard().push({kTab, false});
        // The key and the move are made in one action, so the dialog meets both together and not
        // as separate script steps.
        pc::mouse().moveTo(0, 0);
      })
      .release()
      .keys({kTab, kTab})
      .run();
  // No entry has `done` set, although the last TAB comes back to the button that was pressed and
  // not released on it.
  EXPECT_EQ(run.polls, (std::vector<Poll>{{2, 0, 0}, {3, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(pc::video().cell(kInfoLeft + 1, kButtonTop + 1).attr, 0x38);
}

TEST(Mouse, WithoutADriverOnlyTheKeysCount) {
  DialogRun run(Display::Text, false);
  run.click(kSlotColumn(1), kSlotRow(2)).click(kInfoLeft + 2, kButtonTop + 1).keys({kEnter}).run();
  // Both clicks leave no trace, not even a focus move, so Enter still finds the list focused on
  // its first item.
  EXPECT_EQ(run.polls, (std::vector<Poll>{{1, 1, 1}}));
}

}  // namespace
}  // namespace dialog_test
