// Choosing, the focus moving between the fields, keys handed back to the caller, the
// buttons' looks, and keys typed while the dialog is being defined.

#include <string>

#include "kit/draw.h"
#include "pc/keyboard.h"
#include "tests/dialog/dialog_fixture.h"

namespace dialog_test {
namespace {

// Each Poll reads as field, chosen, value: the list is field 1, the buttons 2 and 3. For a chosen
// item the value counts from 1, so two Downs from the first item give 3. The second Enter giving 4
// shows that the list kept both focus and position.
TEST(Focus, EnterOnTheListChoosesTheHighlightedItemAndTheDialogGoesOn) {
  DialogRun run;
  run.keys({kDown, kDown, kEnter, kDown, kEnter}).run();
  EXPECT_EQ(run.polls, (std::vector<Poll>{{1, 1, 3}, {1, 1, 4}}));
}

// A Tab is reported as the newly focused field with nothing chosen. Choosing a button then reports
// the code of the key that did it, 13 or 32.
TEST(Focus, EnterAndSpaceChooseAButton) {
  DialogRun run;
  run.keys({kTab, kEnter, kTab, kSpace}).run();
  EXPECT_EQ(run.polls, (std::vector<Poll>{{2, 0, 0}, {2, 1, 13}, {3, 0, 0}, {3, 1, 32}}));
}

TEST(Focus, TabAndShiftTabWrapAround) {
  DialogRun run;
  run.keys({kTab, kTab, kTab, kShiftTab, kShiftTab}).run();
  EXPECT_EQ(run.polls, (std::vector<Poll>{{2, 0, 0}, {3, 0, 0}, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}}));
}

// `value` is the third number expected in the Poll. It differs from `code` for the shifted keys,
// which come back under codes of their own.
struct HandedBack {
  const char* name;
  uint16_t code;
  bool shift;
  int value;
};

class KeysHandedBack : public ::testing::TestWithParam<HandedBack> {};

TEST_P(KeysHandedBack, ComeBackAsTheirCodeWithNothingRedrawn) {
  const HandedBack& c = GetParam();
  for (Display display : kDisplays) {
    for (int tabs : {0, 1}) {  // on the list, and on a button
      SCOPED_TRACE(std::string(DisplayName(display)) + (tabs ? " button" : " list"));
      DialogRun run(display);
      std::vector<uint16_t> before;
      if (tabs) run.keys({kTab});
      // The snapshot is taken after the Tab has been handled, so the redraw that moves the focus
      // does not count against the key under test.
      run.then([&] { before = Snapshot(display); });
      run.host.key(c.code, c.shift);
      run.run();
      ASSERT_FALSE(run.polls.empty());
      // With `tabs` at 1 the Tab has left a Poll of its own, {2, 0, 0}, so only the last one
      // belongs to the key.
      EXPECT_EQ(run.polls.back(), (Poll{1 + tabs, 0, c.value}));
      EXPECT_TRUE(Snapshot(display) == before);
      // Plain Down, End, PgDn and Right would move the highlight; their shifted forms must leave
      // it on the first item.
      EXPECT_EQ(List().current, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeysHandedBack,
                         ::testing::Values(HandedBack{"Esc", kEsc, false, 27},
                                           HandedBack{"Letter", 'q', false, 'q'},
                                           HandedBack{"Digit", '5', false, '5'},
                                           HandedBack{"F1", kF1, false, kF1},
                                           HandedBack{"ShiftDown", kDown, true, 0x7D00},
                                           HandedBack{"ShiftEnd", kEnd, true, 0x7900},
                                           HandedBack{"ShiftPgDn", kPgDn, true, 0x7B00},
                                           HandedBack{"ShiftRight", kRight, true, 0x7E00}),
                         [](const auto& info) { return std::string(info.param.name); });

// A button's look as the kit drew it: its frame's corner and its text.
struct ButtonLook {
  std::string text;
  uint8_t frame;
  uint8_t attribute;
  friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
};
// The casts to int print the attributes as numbers; a uint8_t would be streamed as a character.
std::ostream& operator<<(std::ostream& out, const ButtonLook& look) {
  return out << "'" << look.text << "' frame " << int(look.frame) << " text "
             << int(look.attribute);
}
// `left` is the column of the frame's left corner. The text starts one cell right and one down,
// and its first cell's attribute stands for the whole text.
ButtonLook LookOf(int left) {
  return {Text(left + 1, kButtonTop + 1, 8), kit::CellAt(left, kButtonTop).attribute,
          kit::CellAt(left + 1, kButtonTop + 1).attribute};
}

TEST(Focus, AButtonWithTheFocusShowsBrightAttributesAndCapitals) {
  // The monochrome mapping changes the attributes themselves.
  for (Display display : {Display::Text, Display::Graphics}) {
    SCOPED_TRACE(DisplayName(display));
    DialogRun run(display);
    run.then([&] {
         EXPECT_EQ(LookOf(kInfoLeft), (ButtonLook{"  Info  ", 0x12, 0x30}));
         EXPECT_EQ(HighlightedSlots(display), 1);
       })
        .keys({kTab})
        .then([&] {
          // Focus adds 8 to both attributes (0x12 to 0x1A, 0x30 to 0x38) and takes the highlight
          // away from the list.
          EXPECT_EQ(LookOf(kInfoLeft), (ButtonLook{"  INFO  ", 0x1A, 0x38}));
          EXPECT_EQ(LookOf(kQuitLeft), (ButtonLook{"  Quit  ", 0x12, 0x30}));
          EXPECT_EQ(HighlightedSlots(display), 0);
        })
        .keys({kTab})
        .run();
    // Info must be back to its plain look once the second Tab has moved the focus on to Quit.
    EXPECT_EQ(LookOf(kInfoLeft), (ButtonLook{"  Info  ", 0x12, 0x30}));
    EXPECT_EQ(LookOf(kQuitLeft), (ButtonLook{"  QUIT  ", 0x1A, 0x38}));
    EXPECT_EQ(HighlightedSlots(display), 0);
  }
}

struct TypedAhead {
  const char* name;
  std::vector<uint16_t> keys;
  int current;
  std::vector<Poll> polls;
};

class KeysWhileDefining : public ::testing::TestWithParam<TypedAhead> {};

// The keys go to run() itself instead of being queued with keys(), which is how they count as
// typed during the definition.
TEST_P(KeysWhileDefining, MoveTheListAndOneKeyIsLostPerField) {
  const TypedAhead& c = GetParam();
  DialogRun run;
  run.count = 30;
  run.run(c.keys);
  EXPECT_EQ(List().current, c.current);
  EXPECT_EQ(run.polls, c.polls);
}

// In the first case two Downs reach item 2, then Esc, 'a' and 'b' are lost, one to each of the
// three fields, and Tab is left for the running dialog. In the second, End reaches 29, Enter and
// both Spaces are lost, and the last Enter chooses item 30. In the third, 'x' ends the list's
// turn, so the two Downs are lost to the buttons and the highlight stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysWhileDefining,
    ::testing::Values(
        TypedAhead{"NavigationThenLostKeys", {kDown, kDown, kEsc, 'a', 'b', kTab}, 2, {{2, 0, 0}}},
        TypedAhead{
            "EnterIsLostByTheList", {kEnd, kEnter, kSpace, kSpace, kEnter}, 29, {{1, 1, 30}}},
        TypedAhead{"KeysAfterTheFirstOtherGoToTheButtons", {'x', kDown, kDown}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dialog_test
