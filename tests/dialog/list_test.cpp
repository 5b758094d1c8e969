// The list: its scroll bar, the navigation keys, the view moving by whole columns,
// what the slots show, first-character search and an empty list.

#include <string>

#include "tests/dialog/dialog_fixture.h"

namespace dialog_test {
namespace {

// What the bar's row holds when there is no bar: plain frame line, 42 cells wide like the three
// slots of 14 above it. The cast is needed because 205 does not fit a signed char.
const std::string kFrameRow(42, static_cast<char>(205));

class ListOnDisplay : public ::testing::TestWithParam<Display> {};
INSTANTIATE_TEST_SUITE_P(Displays, ListOnDisplay, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return DisplayName(info.param); });

// Three columns of eight rows hold 24 items. The 25th needs a fourth column, and that is what
// brings up the bar.
TEST_P(ListOnDisplay, TwentyFourItemsFitWithoutBarAndTwentyFiveShowItWithThumbAtStart) {
  {
    // The inner block destroys the first run before the second one is made.
    DialogRun run(GetParam());
    run.count = 24;
    run.run();
    EXPECT_FALSE(List().barShown);
    EXPECT_EQ(Text(kLeftArrow, kBarRow, 42), kFrameRow);
    // Slots are addressed by column and row from 0, so (2, 7) is index 2 x 8 + 7 = 23, the 24th
    // item. Its 11 characters are padded with 3 blanks to the slot's 14.
    EXPECT_EQ(SlotText(2, 7), std::string("ITEM024.MOD") + std::string(3, ' '));
  }
  DialogRun run(GetParam());
  run.count = 25;
  run.run();
  EXPECT_TRUE(List().barShown);
  EXPECT_EQ(List().totalColumns, 4);
  EXPECT_EQ(List().thumbOffset, 0);
  // Left arrow, thumb, 39 cells of track and right arrow: 42 cells, the width of the frame line
  // they replace.
  std::string bar = "\x1B\xB1" + std::string(39, static_cast<char>(176)) + "\x1A";
  EXPECT_EQ(Text(kLeftArrow, kBarRow, 42), bar);
  if (GetParam() == Display::Text) {
    EXPECT_EQ(pc::video().cell(kLeftArrow, kBarRow).attr, 7);
    EXPECT_EQ(pc::video().cell(kTrackLeft, kBarRow).attr, 112);
  }
}

// `current` and `firstVisible` are item indexes from 0. The view moves by whole columns, so
// `firstVisible` is a multiple of 8.
struct KeyCase {
  const char* name;
  int count;
  std::vector<uint16_t> keys;
  int current;
  int firstVisible;
};

class ListKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ListKeys, MoveTheHighlightAndStopAtTheEnds) {
  const KeyCase& c = GetParam();
  for (Display display : kDisplays) {
    SCOPED_TRACE(DisplayName(display));
    DialogRun run(display);
    run.count = c.count;
    run.keys(c.keys).run();
    EXPECT_EQ(List().current, c.current);
    EXPECT_EQ(List().firstVisible, c.firstVisible);
    // Items run down the columns, so the distance from the first visible item gives the slot. For
    // current 200 and firstVisible 184 it is 16: column 2, row 0.
    const int slot = c.current - c.firstVisible;
    EXPECT_TRUE(SlotHighlighted(display, slot / 8, slot % 8));
    EXPECT_EQ(HighlightedSlots(display), 1);
    // Navigation keys are used up by the list even when they cannot move it; none is handed back
    // to the caller.
    EXPECT_TRUE(run.polls.empty());
  }
}

// Left and Right move by 8. With 24 items, Right, Down, Left goes 8, 9, 1. With 22, the third
// Right would pass the end and stops at 21. With 201, it reaches 24, one column beyond the view,
// so the view starts at 8. From End, two Lefts go 200, 192, 184, and Up then gives 183, which
// pulls the view back to 176. PgDn moves by 24 and does nothing when there is no further page.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListKeys,
    ::testing::Values(KeyCase{"UpOnFirst", 24, {kUp}, 0, 0},
                      KeyCase{"DownOnLast", 24, {kEnd, kDown}, 23, 0},
                      KeyCase{"DownMoves", 24, {kDown, kDown}, 2, 0},
                      KeyCase{
                          "LeftFromFirstColumnGoesToFirst", 24, {kDown, kDown, kDown, kLeft}, 0, 0},
                      KeyCase{"LeftOneColumn", 24, {kRight, kDown, kLeft}, 1, 0},
                      KeyCase{"RightFromLastColumnGoesToLast", 22, {kRight, kRight, kRight}, 21, 0},
                      KeyCase{"RightScrollsOneColumn", 201, {kRight, kRight, kRight}, 24, 8},
                      KeyCase{"EndOfTwoHundredAndOne", 201, {kEnd}, 200, 184},
                      KeyCase{"UpAtViewTopScrollsBack", 201, {kEnd, kLeft, kLeft, kUp}, 183, 176},
                      KeyCase{"PgDnToNextPage", 30, {kPgDn}, 24, 24},
                      KeyCase{"SecondPgDnDoesNothing", 30, {kPgDn, kPgDn}, 24, 24},
                      KeyCase{"PgUpFromLast", 30, {kEnd, kPgUp}, 0, 0},
                      KeyCase{"PgUpOnFirstPageDoesNothing", 30, {kDown, kPgUp}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// 201 items fill 26 columns, the last holding a single item. End puts that column third, so the
// view starts at column 23, index 184, which is ITEM185.
TEST(List, EndShowsLastItemAtTopOfThirdColumnAndHomeComesBackWithOneRedraw) {
  DialogRun run;
  run.count = 201;
  int redrawsBeforeHome = 0;
  run.keys({kEnd})
      .then([&] {
        EXPECT_EQ(SlotText(2, 0), std::string("ITEM201.MOD") + std::string(3, ' '));
        EXPECT_EQ(SlotText(2, 1), std::string(14, ' '));
        EXPECT_EQ(SlotText(0, 0), std::string("ITEM185.MOD") + std::string(3, ' '));
        EXPECT_TRUE(SlotHighlighted(Display::Text, 2, 0));
        // The thumb at the last column: 25 x 40 div 26.
        EXPECT_EQ(List().thumbOffset, 38);
        // Taken after End has been drawn, so that the comparison below counts the redraws of Home
        // alone.
        redrawsBeforeHome = List().redraws;
      })
      .keys({kHome})
      .run();
  EXPECT_EQ(List().firstVisible, 0);
  EXPECT_EQ(List().current, 0);
  EXPECT_EQ(List().redraws, redrawsBeforeHome + 1);
  EXPECT_EQ(SlotText(0, 0), std::string("ITEM001.MOD") + std::string(3, ' '));
  EXPECT_EQ(List().thumbOffset, 0);
}

// Paging does not pull the view back to keep it full: page two starts at index 24, with its six
// items in the first column and the rest empty. End on the same 30 items would show the last
// column third instead.
TEST(List, PgDnWithThirtyItemsShowsTheRestInTheFirstColumn) {
  DialogRun run;
  run.count = 30;
  run.keys({kPgDn}).run();
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(SlotText(0, r).substr(0, 11), "ITEM0" + std::to_string(25 + r) + ".MOD");
  }
  EXPECT_EQ(SlotText(0, 6), std::string(14, ' '));
  for (int r = 0; r < 8; ++r) {
    // The first page had names in these slots, so blanks here show that the redraw also clears
    // slots without an item.
    EXPECT_EQ(SlotText(1, r), std::string(14, ' '));
    EXPECT_EQ(SlotText(2, r), std::string(14, ' '));
  }
}

TEST_P(ListOnDisplay, ItemsAreCutAndPaddedToTheSlotAndReadAfreshAtEachRedraw) {
  DialogRun run(GetParam());
  run.count = 201;
  items[0] = "A NAME LONGER THAN ITS SLOT";
  items[1] = "SHORT";
  // The explicit length keeps the embedded NULs; without it the string would end after "NUL". Each
  // NUL is expected to show as a blank.
  items[2] = std::string("NUL\0IN\0\0", 8);
  // The first look is taken before any key, and the array is changed only after it. End then
  // scrolls the first column out of view and Home brings it back, which forces the redraw that
  // must pick up the new text.
  run.then([] {
       EXPECT_EQ(SlotText(0, 0), "A NAME LONGER ");
       EXPECT_EQ(SlotText(0, 1), "SHORT         ");
       EXPECT_EQ(SlotText(0, 2), "NUL IN        ");
       // The caller changes its array; the next redraw shows it.
       items[1] = "CHANGED";
     })
      .keys({kEnd, kHome})
      .run();
  EXPECT_EQ(SlotText(0, 1), "CHANGED       ");
  EXPECT_TRUE(SlotHighlighted(GetParam(), 0, 0));
}

TEST(ListGraphics, HighlightTurnsEveryPixelOfTheSlotIntoFifteenMinusItsColour) {
  DialogRun run(Display::Graphics);
  std::vector<uint8_t> highlighted;
  // Reads the first slot pixel by pixel. A character cell is 8 pixels wide and 14 high, hence the
  // factors on columns and rows.
  auto slotPixels = [] {
    std::vector<uint8_t> pixels;
    for (int y = kSlotTop * 14; y < (kSlotTop + 1) * 14; ++y) {
      for (int x = kSlotLeft * 8; x < (kSlotLeft + kSlotWidth) * 8; ++x) {
        pixels.push_back(pc::video().pixel(x, y));
      }
    }
    return pixels;
  };
  // The same slot is read twice: highlighted while the list has the focus, then plain after Tab
  // has taken the focus away.
  run.then([&] { highlighted = slotPixels(); }).keys({kTab}).run();
  std::vector<uint8_t> plain = slotPixels();
  // Guards the indexing below, and fails if the callback never filled `highlighted`.
  ASSERT_EQ(plain.size(), highlighted.size());
  // A slot of one single colour would pass the loop without proving that the text is inverted too,
  // so at least two colours must turn up.
  bool bothColours = false;
  for (size_t i = 0; i < plain.size(); ++i) {
    ASSERT_EQ(highlighted[i], 15 - plain[i]) << "pixel " << i;
    bothColours = bothColours || plain[i] != plain[0];
  }
  EXPECT_TRUE(bothColours);  // the slot's text as well as its blanks
}

// In the cases below, search is on when `options` contains 2, and adding 4 to that makes it
// compare from the second character. Without the 2, a letter goes back to the caller.
struct SearchCase {
  const char* name;
  int options;
  std::vector<std::string> names;
  std::vector<uint16_t> keys;
  int current;
  std::vector<Poll> polls;
};

class ListSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ListSearch, FindsTheNextItemByItsFirstCharacter) {
  const SearchCase& c = GetParam();
  DialogRun run;
  run.count = static_cast<int>(c.names.size());
  run.options = c.options;
  // Only the first `count` entries are set, which are the ones the list is told about.
  for (size_t i = 0; i < c.names.size(); ++i) items[i] = c.names[i];
  run.keys(c.keys).run();
  EXPECT_EQ(List().current, c.current);
  EXPECT_EQ(run.polls, c.polls);
}

// The search starts behind the highlight and wraps: with ALPHA, ABLE, ACE the first 'a' goes from
// 0 to 1 and the second to 2, while from the last item 'a' comes round to 0. Leading blanks and
// the hyphen of " -BRAVO" are passed over. A letter that finds nothing is still used up, so the
// polls stay empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListSearch,
    ::testing::Values(
        SearchCase{"OffHandsLettersBack", 1, {"ALPHA", "BRAVO"}, {'b'}, 0, {{1, 0, 'b'}}},
        SearchCase{"EitherCase", 3, {"ALPHA", "bravo", "CHARLIE"}, {'B'}, 1, {}},
        SearchCase{"SkipsLeadingBlanks", 2, {"ALPHA", " -BRAVO"}, {'b'}, 1, {}},
        SearchCase{"WrapsFromTheEnd", 2, {"ALPHA", "ABLE", "BRAVO"}, {kEnd, 'a'}, 0, {}},
        SearchCase{"NextMatchEachTime", 2, {"ALPHA", "ABLE", "ACE"}, {'a', 'a'}, 2, {}},
        SearchCase{"NoMatchStays", 2, {"ALPHA", "BRAVO"}, {'z'}, 0, {}},
        SearchCase{"DigitsToo", 2, {"ALPHA", "7TH"}, {'7'}, 1, {}},
        SearchCase{"FromSecondCharacter", 6, {"XALPHA", "ABRAVO"}, {'b'}, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no items there is no valid index to highlight or choose. Enter is tried twice, before the
// click and again after the focus has left the list and returned, and neither may add a Poll.
TEST_P(ListOnDisplay, EmptyListShowsAnEmptyBoxAndChoosesNothing) {
  DialogRun run(GetParam());
  run.count = 0;
  run.keys({kDown, kEnd, kPgDn, kEnter})
      .click(kSlotLeft + 2, kSlotTop + 1)
      .keys({kTab, kShiftTab, kEnter})
      .run();
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(SlotText(c, r), std::string(14, ' '));
  }
  EXPECT_EQ(HighlightedSlots(GetParam()), 0);
  EXPECT_FALSE(List().barShown);
  EXPECT_EQ(Text(kLeftArrow, kBarRow, 42), kFrameRow);
  // Only the focus moves; nothing is ever chosen.
  EXPECT_EQ(run.polls, (std::vector<Poll>{{2, 0, 0}, {1, 0, 0}}));
}

}  // namespace
}  // namespace dialog_test
