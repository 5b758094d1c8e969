// The error codes, written back negated into the variable named for each operation,
// and the fields left usable after them.

#include <functional>
#include <string>

#include "kit/kit.h"
#include "menu/dialog/dialog.h"
#include "tests/dialog/dialog_fixture.h"

namespace dialog_test {
namespace {

// Runs `body` with window 1 open and no dialog begun.
void WithWindow(const std::function<void()>& body) {
  pc::HeadlessHost host;
  host.run([&] {
    menu::dialog::State() = {};
    kit::InitWindows();
    Int left = 13, top = 3, right = 68, bottom = 22, style = 2, attribute = 27, save = 0,
        handle = 1;
    std::string title;
    kit::OpenWindowLocal(left, top, right, bottom, style, attribute, title, save, handle);
    body();
  });
}

// The handle is a copy that BeginDialog may overwrite: the result is the handle itself on success
// and a negative code on failure. ListAt and ButtonAt report on their field number in the same
// way.
Int Begin(Int handle, Int count = 3, Int focus = 1) {
  menu::BeginDialog(handle, count, focus);
  return handle;
}

Int ListAt(Int field) {
  Int column = 1, row = 1, width = 10, rows = 4, visible = 2, first = 1, count = 3;
  Int frame = 11, bar = 112, text = 15, options = 0;
  menu::DefineList(field, column, row, width, rows, visible, first, count, items, frame, bar, text,
                   options);
  return field;
}

// The text is taken by value so that tests can pass literals where DefineButton is given a
// variable.
Int ButtonAt(Int field, std::string text, Int column = 30) {
  Int row = 12, style = 9, frame = 27, attribute = 13;
  menu::DefineButton(field, column, row, style, frame, text, attribute);
  return field;
}

// Handles 0 and 2 get a code other than that of 17 and 200: they are acceptable numbers, but only
// window 1 is open.
TEST(Errors, BeginChecksTheWindowHandle) {
  ResetItems();
  WithWindow([] {
    EXPECT_EQ(Begin(17), -1);
    EXPECT_EQ(Begin(200), -1);
    EXPECT_EQ(Begin(-1), -1);  // only the low 8 bits count: 255
    EXPECT_EQ(Begin(2), -3);
    EXPECT_EQ(Begin(0), -3);
    EXPECT_EQ(Begin(1), 1);
  });
}

// The same call gives -8 before Begin and -14 after it when the number is outside 1 to 57. The
// dialog's count of 3 is no limit here: field 57 can still be defined.
TEST(Errors, DefiningChecksForADialogAndAFieldNumber) {
  ResetItems();
  WithWindow([] {
    EXPECT_EQ(ListAt(1), -8);
    EXPECT_EQ(ButtonAt(2, "  OK  "), -8);
    Begin(1);
    EXPECT_EQ(ListAt(0), -14);
    EXPECT_EQ(ButtonAt(0, "  OK  "), -14);
    EXPECT_EQ(ListAt(58), -14);
    EXPECT_EQ(ButtonAt(58, "  OK  "), -14);
    EXPECT_EQ(ListAt(57), 57);
    EXPECT_EQ(ButtonAt(1, "  OK  "), 1);
  });
}

TEST(Errors, PollOnAnEmptySlotWritesOnlyTheDoneVariable) {
  ResetItems();
  WithWindow([] {
    Int focus = 99, done = 99, value = 99;
    menu::PollDialog(focus, done, value);  // no dialog at all
    EXPECT_EQ(done, -13);
    // The focus goes to field 2 but only field 1 is defined, so the poll meets an empty slot in a
    // dialog that does exist.
    Begin(1, 3, 2);
    ListAt(1);
    // Reset because the first poll already left -13 here; focus and value still hold their 99 from
    // the start.
    done = 99;
    menu::PollDialog(focus, done, value);
    EXPECT_EQ(done, -13);
    EXPECT_EQ(focus, 99);
    EXPECT_EQ(value, 99);
  });
}

// The first two texts take 1,004 + 995 = 1,999 bytes. Even an empty third text needs 4 more, so it
// is refused, and field 3, which has the focus, stays empty and makes the poll fail.
TEST(Errors, TextStoreHoldsLengthPlusFourPerTextAndAFullStoreLeavesTheSlotEmpty) {
  ResetItems();
  WithWindow([] {
    Begin(1, 3, 3);
    EXPECT_EQ(ButtonAt(1, std::string(1000, 'a')), 1);  // 1,004 bytes
    EXPECT_EQ(ButtonAt(2, std::string(991, 'b')), 2);   // 995: the store is full
    EXPECT_EQ(ButtonAt(3, ""), -20);
    EXPECT_EQ(menu::dialog::State().fields[2].kind, menu::dialog::kKindEmpty);
    Int focus = 0, done = 0, value = 0;
    menu::PollDialog(focus, done, value);
    EXPECT_EQ(done, -13);
    // A new dialog empties the store again.
    Begin(1, 1, 1);
    // 1,995 + 4 is 1,999 bytes again, which fits only if Begin released the earlier texts; the 5
    // bytes for "x" then do not.
    EXPECT_EQ(ButtonAt(1, std::string(1995, 'c')), 1);
    EXPECT_EQ(ButtonAt(2, "x"), -20);
  });
}

// With a count of 2, the first Tab goes from field 1 to 2, the second wraps to 1 instead of
// reaching field 3, and Shift-Tab wraps back to 2.
TEST(Errors, FieldsDefinedBeyondTheCountTakeNoPartInFocusMoves) {
  ResetItems();
  pc::HeadlessHost host;
  std::vector<Poll> polls;
  host.key(kTab).key(kTab).key(kShiftTab);
  host.run([&] {
    menu::dialog::State() = {};
    kit::InitWindows();
    Int left = 13, top = 3, right = 68, bottom = 22, style = 2, attribute = 27, save = 0,
        handle = 1;
    std::string title;
    kit::OpenWindowLocal(left, top, right, bottom, style, attribute, title, save, handle);
    Begin(1, 2, 1);
    ListAt(1);
    ButtonAt(2, " A ", 30);
    ButtonAt(3, " B ", 40);
    for (;;) {
      Int focus = 0, done = 0, value = 0;
      menu::PollDialog(focus, done, value);
      // Keeps the first poll and then only those where the focus changed, so the number of idle
      // polls does not matter.
      if (polls.empty() || focus != polls.back().focus) polls.push_back({focus, done, value});
    }
  });
  EXPECT_EQ(polls, (std::vector<Poll>{{1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
}

}  // namespace
}  // namespace dialog_test
