// Defining the fields: what is drawn before the first poll, where a list starts, and
// definitions that would read or draw outside what they were given.

#include <array>
#include <string>

#include "kit/kit.h"
#include "menu/dialog/dialog.h"
#include "pc/video.h"
#include "tests/dialog/dialog_fixture.h"

namespace dialog_test {
namespace {

// Takes the screen at three moments: after the window opens, after BeginDialog and after both
// fields are defined but not yet polled. The focus is on field 2, the button, so the list must
// stay without a highlight even once polling starts.
TEST(Definition, NothingIsHighlightedUntilTheFirstPollGivesTheFocus) {
  ResetItems();
  pc::HeadlessHost host;
  std::vector<uint16_t> afterBegin, beforeBegin;
  bool highlightedBeforePoll = true;
  std::string infoBeforePoll;
  host.run([&] {
    menu::dialog::State() = {};
    kit::InitWindows();
    Int left = 13, top = 3, right = 68, bottom = 22, style = 2, attribute = 27, save = 0,
        handle = 1;
    std::string title;
    kit::OpenWindowLocal(left, top, right, bottom, style, attribute, title, save, handle);
    beforeBegin = Snapshot(Display::Text);
    // Set again before use, so that BeginDialog is given window 1 whatever the calls above left in
    // the variable.
    handle = 1;
    Int fields = 2, focus = 2;
    menu::BeginDialog(handle, fields, focus);
    afterBegin = Snapshot(Display::Text);
    Int field = 1, column = 5, row = 1, width = 14, rows = 8, visible = 3, first = 1, count = 10,
        frame = 11, bar = 112, text = 15, options = 1;
    menu::DefineList(field, column, row, width, rows, visible, first, count, items, frame, bar,
                     text, options);
    field = 2, column = 14, row = 12;
    Int buttonStyle = 9, buttonFrame = 0x12, buttonText = 0x30;
    std::string caption = "  Info  ";
    menu::DefineButton(field, column, row, buttonStyle, buttonFrame, caption, buttonText);
    // Read between the last definition and the first poll; any later, the focus look would already
    // be on the screen.
    highlightedBeforePoll = HighlightedSlots(Display::Text) != 0;
    infoBeforePoll = Text(kInfoLeft + 1, kButtonTop + 1, 8);
    // The loop has no exit of its own: the host ends the run once its script is used up, here with
    // no steps queued.
    for (;;) {
      Int f = 0, d = 0, v = 0;
      menu::PollDialog(f, d, v);
    }
  });
  // Equal snapshots show that BeginDialog itself draws nothing.
  EXPECT_TRUE(afterBegin == beforeBegin);
  EXPECT_FALSE(highlightedBeforePoll);
  EXPECT_EQ(infoBeforePoll, "  Info  ");
  // The item is 11 characters and a NUL in a slot 14 wide; the NUL and the two unused cells must
  // all read back as blanks.
  EXPECT_EQ(SlotText(0, 0), std::string("ITEM001.MOD") + std::string(3, ' '));
  // The first poll gave field 2 its focus look; the list stays without highlight.
  EXPECT_EQ(Text(kInfoLeft + 1, kButtonTop + 1, 8), "  INFO  ");
  EXPECT_EQ(HighlightedSlots(Display::Text), 0);
}

// firstItem is the 1-based number handed to DefineList, while current and firstVisible are the
// 0-based indexes expected in the list's state.
struct StartCase {
  const char* name;
  int firstItem;
  int count;
  int current;
  int firstVisible;
};

class ListStart : public ::testing::TestWithParam<StartCase> {};

// The view is 3 columns of 8 and starts at a multiple of 8. Item 30 is index 29, in column 3 (24
// to 31), so the view starts at index 8 and the item takes slot 29 - 8 = 21: view column 21 / 8 =
// 2, row 21 % 8 = 5.
TEST_P(ListStart, TheFirstItemIsBroughtIntoView) {
  const StartCase& c = GetParam();
  DialogRun run;
  run.firstItem = c.firstItem;
  run.count = c.count;
  run.run();
  EXPECT_EQ(List().current, c.current);
  EXPECT_EQ(List().firstVisible, c.firstVisible);
  const int slot = c.current - c.firstVisible;
  EXPECT_TRUE(SlotHighlighted(Display::Text, slot / 8, slot % 8));
}

// Item 300 of 40 is held to the last, index 39, and item 0 to the first. The lambda turns each
// name into part of the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ListStart,
                         ::testing::Values(StartCase{"First", 1, 201, 0, 0},
                                           StartCase{"Thirtieth", 30, 201, 29, 8},
                                           StartCase{"BeyondTheLast", 300, 40, 39, 16},
                                           StartCase{"Zero", 0, 40, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs a list definition of field 1 on window 1 and polls until the script ends.
void RunList(pc::HeadlessHost& host, std::span<const std::string> names, Int count, Int width,
             Int rows, Int visible) {
  // The list is the only field and has the focus from the start, so keys queued on the host before
  // this call go to it.
  host.run([&] {
    menu::dialog::State() = {};
    kit::InitWindows();
    Int left = 13, top = 3, right = 68, bottom = 22, style = 2, attribute = 27, save = 0,
        handle = 1;
    std::string title;
    kit::OpenWindowLocal(left, top, right, bottom, style, attribute, title, save, handle);
    handle = 1;
    Int fields = 1, focus = 1;
    menu::BeginDialog(handle, fields, focus);
    Int field = 1, column = 5, row = 1, first = 1, frame = 11, bar = 112, text = 15, options = 0;
    menu::DefineList(field, column, row, width, rows, visible, first, count, names, frame, bar,
                     text, options);
    for (;;) {
      Int f = 0, d = 0, v = 0;
      menu::PollDialog(f, d, v);
    }
  });
}

// The count claims 30 items but the span carries its own size, 5, and the smaller must win. End
// then goes to index 4 rather than 29, and the row under FIVE stays blank; otherwise drawing would
// read past the array.
TEST(Definition, ACountBeyondTheCallersArrayShowsOnlyWhatTheArrayHolds) {
  const std::array<std::string, 5> names = {"ONE", "TWO", "THREE", "FOUR", "FIVE"};
  pc::HeadlessHost host;
  host.key(kEnd);
  RunList(host, names, 30, 14, 8, 3);
  EXPECT_EQ(List().itemCount, 5);
  EXPECT_EQ(List().current, 4);
  EXPECT_EQ(SlotText(0, 4), "FIVE          ");
  EXPECT_EQ(SlotText(0, 5), std::string(14, ' '));
}

// The Enter gives the empty list a key to handle with no item to choose; it must neither fail nor
// show a highlight.
TEST(Definition, ANegativeCountIsAnEmptyList) {
  pc::HeadlessHost host;
  host.key(kEnter);
  ResetItems();
  RunList(host, items, -3, 14, 8, 3);
  EXPECT_EQ(List().itemCount, 0);
  EXPECT_EQ(HighlightedSlots(Display::Text), 0);
}

// With one row to a column, Down moves from index 0 to 1 and Right, a whole column, to 2. Only one
// slot is visible, so the view has to follow to index 2 as well.
TEST(Definition, ZeroRowsColumnsOrWidthCountAsOne) {
  ResetItems();
  pc::HeadlessHost host;
  host.key(kDown).key(kRight);
  RunList(host, items, 10, 0, 0, 0);
  EXPECT_EQ(List().rows, 1);
  EXPECT_EQ(List().visibleColumns, 1);
  EXPECT_EQ(List().columnWidth, 1);
  EXPECT_EQ(List().current, 2);
  EXPECT_EQ(List().firstVisible, 2);
  // The one-cell slot shows the item's first character, highlighted.
  EXPECT_EQ(pc::video().cell(kSlotLeft, kSlotTop).ch, 'I');
  // The list's text attribute 15 is 0x0F; a highlight swaps its halves, giving 0xF0.
  EXPECT_EQ(pc::video().cell(kSlotLeft, kSlotTop).attr, 0xF0);
}

}  // namespace
}  // namespace dialog_test
