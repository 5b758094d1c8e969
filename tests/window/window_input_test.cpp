// Key, text and mouse translation of the window host, fed with SDL events made by hand.
#include <gtest/gtest.h>

#include <SDL_events.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pc/host/window/input_translator.h"
#include "pc/host/window/key_map.h"
#include "pc/host/window/screen_geometry.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "sdl_events.h"

namespace pc::window {
namespace {

// Feeds key codes and SDL events made by hand to the window host's translation code and checks
// what comes out as key presses, mouse state and screen positions. Table tests call mapKey,
// letterbox and screenPosition directly with plain values. The WindowInput tests send events
// through an InputTranslator instead and read the effect back from the shared keyboard() and
// mouse(), so the machine is powered on before each of them. Mouse tests set a viewport first,
// because positions are scaled by it, and the current video mode decides whether a position is in
// pixels or in text cells.
struct KeyCase {
  SDL_Scancode scancode;
  // SDL's modifier mask: left and right keys and Num Lock are separate bits, so both sides need
  // rows of their own.
  uint16_t mod;
  KeyKind kind;
  uint16_t code;
  // Expected even where the code already tells the shifted form: Shift+F1 is 0x5400 and still
  // carries true.
  bool shift;
};

TEST(WindowKeyMap, KeysGiveTheirBiosCodes) {
  const KeyCase cases[] = {
      // Typing keys bring their character as text; the key itself gives nothing.
      {SDL_SCANCODE_A, KMOD_NONE, KeyKind::Text, 0, false},
      {SDL_SCANCODE_A, KMOD_LSHIFT, KeyKind::Text, 0, false},
      {SDL_SCANCODE_SPACE, KMOD_NONE, KeyKind::Text, 0, false},
      {SDL_SCANCODE_Q, KMOD_MODE, KeyKind::Text, 0, false},  // AltGr types (@ on a German layout)
      {SDL_SCANCODE_KP_7, KMOD_NUM, KeyKind::Text, 0, false},
      {SDL_SCANCODE_KP_PLUS, KMOD_NONE, KeyKind::Text, 0, false},
      // Alt + typing key: 0 + scan code.
      {SDL_SCANCODE_X, KMOD_LALT, KeyKind::Code, 0x2D00, false},
      {SDL_SCANCODE_Q, KMOD_RALT, KeyKind::Code, 0x1000, false},
      {SDL_SCANCODE_A, KMOD_LALT | KMOD_LSHIFT, KeyKind::Code, 0x1E00, true},
      {SDL_SCANCODE_1, KMOD_LALT, KeyKind::Code, 0x7800, false},
      {SDL_SCANCODE_0, KMOD_LALT, KeyKind::Code, 0x8100, false},
      {SDL_SCANCODE_EQUALS, KMOD_LALT, KeyKind::Code, 0x8300, false},
      // Ctrl + letter: the control character; Ctrl wins over Alt.
      {SDL_SCANCODE_A, KMOD_LCTRL, KeyKind::Code, 1, false},
      {SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_LALT, KeyKind::Code, 26, false},
      {SDL_SCANCODE_2, KMOD_LCTRL, KeyKind::Code, 0x0300, false},
      {SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, KeyKind::Code, 27, false},
      {SDL_SCANCODE_SEMICOLON, KMOD_LCTRL, KeyKind::None, 0, false},
      // Ctrl-C and Ctrl-Break break; Pause alone and modifiers alone give nothing.
      {SDL_SCANCODE_C, KMOD_LCTRL, KeyKind::Break, 0, false},
      {SDL_SCANCODE_PAUSE, KMOD_RCTRL, KeyKind::Break, 0, false},
      {SDL_SCANCODE_PAUSE, KMOD_NONE, KeyKind::None, 0, false},
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, KeyKind::None, 0, false},
      {SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, KeyKind::None, 0, false},
      // Control keys.
      {SDL_SCANCODE_RETURN, KMOD_NONE, KeyKind::Code, 13, false},
      {SDL_SCANCODE_KP_ENTER, KMOD_NONE, KeyKind::Code, 13, false},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, KeyKind::Code, 27, false},
      {SDL_SCANCODE_BACKSPACE, KMOD_NONE, KeyKind::Code, 8, false},
      {SDL_SCANCODE_TAB, KMOD_NONE, KeyKind::Code, 9, false},
      {SDL_SCANCODE_TAB, KMOD_RSHIFT, KeyKind::Code, 0x0F00, true},
      {SDL_SCANCODE_TAB, KMOD_LALT, KeyKind::Code, 0xA500, false},
      // Extended keys: scan code x 256, with their Ctrl and Alt forms.
      {SDL_SCANCODE_UP, KMOD_NONE, KeyKind::Code, 0x4800, false},
      {SDL_SCANCODE_DOWN, KMOD_LSHIFT, KeyKind::Code, 0x5000, true},
      {SDL_SCANCODE_LEFT, KMOD_LCTRL, KeyKind::Code, 0x7300, false},
      {SDL_SCANCODE_RIGHT, KMOD_LALT, KeyKind::Code, 0x9D00, false},
      {SDL_SCANCODE_HOME, KMOD_NONE, KeyKind::Code, 0x4700, false},
      {SDL_SCANCODE_END, KMOD_NONE, KeyKind::Code, 0x4F00, false},
      {SDL_SCANCODE_PAGEUP, KMOD_NONE, KeyKind::Code, 0x4900, false},
      {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, KeyKind::Code, 0x5100, false},
      {SDL_SCANCODE_INSERT, KMOD_NONE, KeyKind::Code, 0x5200, false},
      {SDL_SCANCODE_DELETE, KMOD_NONE, KeyKind::Code, 0x5300, false},
      {SDL_SCANCODE_F1, KMOD_NONE, KeyKind::Code, 0x3B00, false},
      {SDL_SCANCODE_F10, KMOD_NONE, KeyKind::Code, 0x4400, false},
      {SDL_SCANCODE_F1, KMOD_LSHIFT, KeyKind::Code, 0x5400, true},
      {SDL_SCANCODE_F7, KMOD_LALT, KeyKind::Code, 0x6E00, false},
      {SDL_SCANCODE_F3, KMOD_LCTRL, KeyKind::Code, 0x6000, false},
      {SDL_SCANCODE_F11, KMOD_NONE, KeyKind::Code, 0x8500, false},
      {SDL_SCANCODE_F12, KMOD_LSHIFT, KeyKind::Code, 0x8800, true},
      // The keypad without Num Lock (or with Shift against it) moves the cursor.
      {SDL_SCANCODE_KP_8, KMOD_NONE, KeyKind::Code, 0x4800, false},
      {SDL_SCANCODE_KP_3, KMOD_NONE, KeyKind::Code, 0x5100, false},
      {SDL_SCANCODE_KP_5, KMOD_NONE, KeyKind::Code, 0x4C00, false},
      {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, KeyKind::Code, 0x5300, false},
      {SDL_SCANCODE_KP_1, KMOD_NUM | KMOD_LSHIFT, KeyKind::Code, 0x4F00, true},
      {SDL_SCANCODE_KP_7, KMOD_LCTRL, KeyKind::Code, 0x7700, false},
      {SDL_SCANCODE_KP_MINUS, KMOD_LALT, KeyKind::Code, 0x4A00, false},
      // Media keys: codes of their own, also with a modifier held.
      {SDL_SCANCODE_AUDIOPLAY, KMOD_NONE, KeyKind::Code, kKeyPlayPause, false},
      {SDL_SCANCODE_AUDIOSTOP, KMOD_NONE, KeyKind::Code, kKeyStopMedia, false},
      {SDL_SCANCODE_AUDIONEXT, KMOD_LCTRL, KeyKind::Code, kKeyNextTrack, false},
      {SDL_SCANCODE_AUDIOPREV, KMOD_LSHIFT, KeyKind::Code, kKeyPreviousTrack, true},
      {SDL_SCANCODE_AUDIOMUTE, KMOD_NONE, KeyKind::None, 0, false},
  };
  for (const KeyCase& c : cases) {
    KeyAction got = mapKey(c.scancode, c.mod);
    SCOPED_TRACE(std::string(SDL_GetScancodeName(c.scancode)) + " mod " + std::to_string(c.mod));
    EXPECT_EQ(got.kind, c.kind);
    // Only Code rows compare the key; for Text, Break and None the kind is the whole answer.
    if (c.kind == KeyKind::Code) {
      // The parentheses keep the macro from splitting its argument at the comma inside the braces.
      EXPECT_EQ(got.key, (KeyPress{c.code, c.shift}));
    }
  }
}

// Events as SDL delivers them for one key press.
using window_test::keyDown;
using window_test::keyUp;

using window_test::textInput;

// Empties the shared keyboard queue, so the next call returns only keys that came later. The count
// is tested first because the result of take() is dereferenced unchecked, which is valid only
// while a key is there.
std::vector<KeyPress> drain() {
  std::vector<KeyPress> keys;
  while (keyboard().count() > 0) keys.push_back(*keyboard().take());
  return keys;
}

// GoogleTest builds a new fixture for each TEST_F, so no translator state passes from one test to
// the next.
class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override { powerOn(MachineConfig{}); }
  // Applies the whole sequence before draining, so the result shows the order in which the events
  // queued their keys. The outcome of apply is dropped here; a test that needs it calls apply
  // itself.
  std::vector<KeyPress> feed(const std::vector<SDL_Event>& events) {
    for (const SDL_Event& e : events) translator.apply(e);
    return drain();
  }
  // Remembers earlier events: whether a text event is a key of its own depends on the key event
  // before it.
  InputTranslator translator;
};

// One key press can bring both a key-down and a text event, yet must count once. Plain A counts at
// its text, while Alt+X counts at the key-down as 0x2D00 and its "x" is dropped. Ctrl+; has no
// code, but its text is dropped all the same.
TEST_F(WindowInput, EachKeyCountsOnceWhetherItBringsTextOrNot) {
  struct Case {
    const char* name;
    // The literals are split where a hex escape meets a hex digit: without the break, "\xBC"
    // followed by b would be read as one longer escape.
    std::vector<SDL_Event> events;
    // Characters are expected as code page 437 bytes: UTF-8 C3 A9 becomes 0x82. The euro sign has
    // no place in that page and gives no key, and a broken lead byte is dropped without taking the
    // "(" after it.
    std::vector<KeyPress> keys;
    // A break is reported apart from the queue, so the Ctrl-C row expects no keys and true here.
    bool breaks = false;
  } cases[] = {
      {"letter",
       {keyDown(SDL_SCANCODE_A, 0), textInput("a"), keyUp(SDL_SCANCODE_A, 0)},
       {{'a', false}}},
      {"shifted letter",
       {keyDown(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), keyDown(SDL_SCANCODE_A, KMOD_LSHIFT),
        textInput("A")},
       {{'A', true}}},
      {"Alt+X brings text too",
       {keyDown(SDL_SCANCODE_X, KMOD_LALT), textInput("x")},
       {{0x2D00, false}}},
      {"Ctrl-C", {keyDown(SDL_SCANCODE_C, KMOD_LCTRL), textInput("c")}, {}, true},
      {"Enter", {keyDown(SDL_SCANCODE_RETURN, 0)}, {{13, false}}},
      {"dead key then letter",
       {keyDown(SDL_SCANCODE_EQUALS, 0), keyDown(SDL_SCANCODE_E, 0), textInput("\xC3\xA9")},
       {{0x82, false}}},
      {"AltGr", {keyDown(SDL_SCANCODE_Q, KMOD_MODE), textInput("@")}, {{'@', false}}},
      {"Ctrl with a key that has no Ctrl code",
       {keyDown(SDL_SCANCODE_SEMICOLON, KMOD_LCTRL), textInput(";")},
       {}},
      {"a key SDL does not know, bound to a character",
       {keyDown(SDL_SCANCODE_UNKNOWN, 0), textInput("\xC3\xA9")},
       {{0x82, false}}},
      {"text from an input method, several characters",
       {textInput("\xC3\xBC"
                  "b\xE2\x82\xAC"
                  "\xC2\xBD")},
       {{0x81, false}, {'b', false}, {0xAB, false}}},
      {"text after a code key belongs to a later key only when a key came between",
       {keyDown(SDL_SCANCODE_F1, 0), keyUp(SDL_SCANCODE_F1, 0), textInput("z")},
       {{0x3B00, false}, {'z', false}}},
      {"malformed UTF-8 is dropped",
       {textInput("\xC3(\xFF"
                  "k")},
       {{'(', false}, {'k', false}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Renews the machine for each row, but not the translator, which goes on from the row before;
    // row order can therefore matter.
    powerOn(MachineConfig{});
    EXPECT_EQ(feed(c.events), c.keys);
    EXPECT_EQ(keyboard().takeBreak(), c.breaks);
  }
}

// The live state follows the Shift key's own down and up, while a queued key keeps the shift of
// its own event. Up is read only after Shift is released and still comes out as shifted.
TEST_F(WindowInput, ShiftIsHeldLiveAndWithEachKey) {
  translator.apply(keyDown(SDL_SCANCODE_RSHIFT, KMOD_RSHIFT));
  EXPECT_TRUE(keyboard().shiftHeld());
  translator.apply(keyDown(SDL_SCANCODE_UP, KMOD_RSHIFT));
  translator.apply(keyUp(SDL_SCANCODE_RSHIFT, KMOD_NONE));
  EXPECT_FALSE(keyboard().shiftHeld());
  EXPECT_EQ(drain(), (std::vector<KeyPress>{{0x4800, true}}));
}

// Expects the largest 4:3 rectangle that fits, centred. At 1000x600 the height limits it: 600 * 4
// / 3 = 800 wide, and the 200 left over make bars of 100. At 640x700 the width limits it: 480
// high, with 110 above. The odd pixel at 641 rounds to an offset of 0, and a window without width
// gives an empty rectangle.
TEST(WindowGeometry, ScreenIsLetterboxedAtFourToThree) {
  struct Case {
    int w, h;
    Rect expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},    {1280, 960, {0, 0, 1280, 960}},
      {1000, 600, {100, 0, 800, 600}},  // wide: bars left and right
      {640, 700, {0, 110, 640, 480}},   // tall: bars above and below
      {641, 480, {0, 0, 640, 480}},    {0, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(letterbox(c.w, c.h), c.expected);
  }
  // Each screen pixel about 1.37 times taller than wide.
  Rect r = letterbox(1280, 960);
  // 960 / 350 is about 2.743 and 1280 / 640 is 2, so the ratio is about 1.371. The casts avoid
  // integer division, which would give 1.
  EXPECT_NEAR((double(r.h) / 350) / (double(r.w) / 640), 1.37, 0.01);
}

// Positions scale to 640x350 pixels, or to 80x25 cells of 8x14 pixels. In the plain viewport y 240
// gives 240 * 350 / 480 = 175, and as text 175 / 14 = 12.5, so row 12. Points in the bars or
// outside the window go to the nearest edge.
TEST(WindowGeometry, WindowPointsMapToPixelsOrCells) {
  // Window size in points, then output size in pixels; mouse events come in points.
  Viewport plain{640, 480, 640, 480};
  Viewport hiDpi{640, 480, 1280, 960};  // output twice the window's points
  Viewport wide{1000, 600, 1000, 600};  // screen at x 100..899
  struct Case {
    const char* name;
    Viewport viewport;
    int x, y;
    bool graphics;
    ScreenPoint expected;
  } cases[] = {
      {"top left", plain, 0, 0, true, {0, 0}},
      {"centre", plain, 320, 240, true, {320, 175}},
      {"bottom right", plain, 639, 479, true, {639, 349}},
      {"HiDPI centre", hiDpi, 320, 240, true, {320, 175}},
      {"HiDPI bottom right", hiDpi, 639, 479, true, {639, 349}},
      {"left bar clamps", wide, 50, 300, true, {0, 175}},
      {"right bar clamps", wide, 950, 599, true, {639, 349}},
      {"wide screen start", wide, 100, 0, true, {0, 0}},
      {"text cell", plain, 320, 240, false, {40, 12}},
      {"last text cell", hiDpi, 639, 479, false, {79, 24}},
      {"outside the window clamps", plain, -20, 900, false, {0, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screenPosition(c.viewport, c.x, c.y, c.graphics), c.expected);
  }
}

TEST_F(WindowInput, MouseButtonsAndPositionFollowTheWindow) {
  translator.setViewport({640, 480, 640, 480});
  auto button = [&](uint32_t type, uint8_t which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    translator.apply(e);
  };
  // Set before the click, since the mode in force when the event is applied picks pixels or cells.
  video().setMode(kModeGraphics);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 240);
  EXPECT_EQ(mouse().heldButtons(), kButtonLeft);
  EXPECT_EQ(mouse().x(), 320);
  EXPECT_EQ(mouse().y(), 175);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 320, 240);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 320, 240);
  EXPECT_EQ(mouse().heldButtons(), kButtonLeft | kButtonRight | kButtonMiddle);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 240);
  EXPECT_EQ(mouse().heldButtons(), kButtonRight | kButtonMiddle);
  EXPECT_EQ(mouse().takeReleases(0), 1);

  video().setMode(kModeColourText);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // Three pixels into column 10: 83 / 8 rounds down to 10. The y below, 479, scales to pixel row
  // 349, which lies in the last text row, 24.
  motion.motion.x = 8 * 10 + 3;
  motion.motion.y = 480 - 1;
  translator.apply(motion);
  EXPECT_EQ(mouse().x(), 10);
  EXPECT_EQ(mouse().y(), 24);

  // Right and middle are still held here. Their button-up events may not reach a window without
  // focus, so losing it has to release them.
  SDL_Event focusLost{};
  focusLost.type = SDL_WINDOWEVENT;
  focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  translator.apply(focusLost);
  EXPECT_EQ(mouse().heldButtons(), 0);
}

TEST_F(WindowInput, AQuickClickIsSeenOnceAndTheWheelTypesUpAndDown) {
  translator.setViewport({640, 480, 640, 480});
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 100;
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  // Press and release before the program looks: it still sees the press once.
  translator.apply(down);
  translator.apply(up);
  // buttons() reports a press that is already over once and then 0, so a program that polls slowly
  // does not miss a click.
  EXPECT_EQ(mouse().buttons(), kButtonLeft);
  EXPECT_EQ(mouse().buttons(), 0);
  EXPECT_EQ(mouse().takeReleases(0), 1);

  auto wheel = [&](int y, uint32_t direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
  };
  // Each wheel step types one cursor key, so -2 gives Down twice.
  EXPECT_EQ(feed({wheel(1, SDL_MOUSEWHEEL_NORMAL), wheel(-2, SDL_MOUSEWHEEL_NORMAL)}),
            (std::vector<KeyPress>{{0x4800, false}, {0x5000, false}, {0x5000, false}}));
  // SDL marks reversed scrolling as flipped, which turns the sign round: 1 now means Down.
  EXPECT_EQ(feed({wheel(1, SDL_MOUSEWHEEL_FLIPPED)}), (std::vector<KeyPress>{{0x5000, false}}));
  EXPECT_EQ(feed({wheel(0, SDL_MOUSEWHEEL_NORMAL)}), std::vector<KeyPress>{});
}

// The translator keeps the last window point and maps it again when the mode or viewport changes,
// without a new mouse event.
TEST_F(WindowInput, PointerStaysInPlaceWhenModeOrWindowChange) {
  translator.setViewport({640, 480, 640, 480});
  video().setMode(kModeGraphics);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 320;
  motion.motion.y = 240;
  translator.apply(motion);
  EXPECT_EQ((ScreenPoint{mouse().x(), mouse().y()}), (ScreenPoint{320, 175}));
  video().setMode(kModeColourText);
  // Changing the mode does not move the pointer by itself; this call turns pixel (320, 175) into
  // cell (40, 12).
  translator.followVideoMode();
  EXPECT_EQ((ScreenPoint{mouse().x(), mouse().y()}), (ScreenPoint{40, 12}));
  // Twice the width: the same window point is now in the left bar.
  translator.setViewport({1280, 480, 1280, 480});
  // The screen is still 640 wide but now starts at x 320, so the kept point (320, 240) maps to
  // column 0, while its row stays 12.
  EXPECT_EQ((ScreenPoint{mouse().x(), mouse().y()}), (ScreenPoint{0, 12}));
}

// Both the window's close event and SDL's quit event give Close. apply only reports the request
// and returns, so ending the program is left to the caller.
TEST_F(WindowInput, ClosingTheWindowAsksToClose) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  EXPECT_EQ(translator.apply(close), InputTranslator::Outcome::Close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(translator.apply(quit), InputTranslator::Outcome::Close);
}

}  // namespace
}  // namespace pc::window
