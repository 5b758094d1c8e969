// The child's terminal screen as PC text cells, and keys typed at the window as the
// bytes a terminal sends; no window or child needed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pc/host/child_terminal/pty_keys.h"
#include "pc/host/child_terminal/pty_screen.h"
#include "sdl_events.h"

namespace {

using pc::window::PtyKeys;
using pc::window::PtyScreen;

std::string rowText(const PtyScreen& screen, int row, int length) {
  std::string text;
  for (int column = 0; column < length; ++column)
    text += static_cast<char>(screen.cell(column, row).ch);
  return text;
}

TEST(PtyScreen, ColourNumbersMapToPcColours) {
  struct Case {
    int index, pc;
  } cases[] = {
      {0, 0},  {1, 4},   {2, 2},    {3, 6},    {4, 1},   {5, 5},    {6, 3},   {7, 7},   {8, 8},
      {9, 12}, {10, 10}, {11, 14},  {12, 9},   {13, 13}, {14, 11},  {15, 15}, {16, 0},  {196, 4},
      {46, 2}, {21, 1},  {231, 15}, {226, 14}, {232, 0}, {255, 15}, {240, 8}, {244, 7}, {130, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::window::pcColourOfIndex(c.index), c.pc) << c.index;
  EXPECT_EQ(pc::window::nearestPcColour(255, 255, 0), 14);
  EXPECT_EQ(pc::window::nearestPcColour(170, 85, 0), 6);
  EXPECT_EQ(pc::window::nearestPcColour(90, 90, 250), 9);
  EXPECT_EQ(pc::window::nearestPcColour(0, 0, 0), 0);
}

TEST(PtyScreen, CellsShowTextInPcAttributes) {
  struct Case {
    const char* output;
    uint8_t ch, attr;
  } cases[] = {
      {"A", 'A', 0x07},                           // default: light grey on black
      {"\033[31mA", 'A', 0x04},                   // ANSI red is PC red
      {"\033[34;43mA", 'A', 0x61},                // blue on yellow (brown)
      {"\033[1;31mA", 'A', 0x0C},                 // bold lightens
      {"\033[1mA", 'A', 0x0F},                    // bold default is white
      {"\033[1;91mA", 'A', 0x0C},                 // already light
      {"\033[97;104mA", 'A', 0x9F},               // bright colours, bright background
      {"\033[7;32;40mA", 'A', 0x02 << 4 | 0x00},  // reverse swaps
      {"\033[38;5;196;48;5;21mA", 'A', 0x14},     // 256 colours by nearness
      {"\033[38;2;255;255;85mA", 'A', 0x0E},      // true colour by nearness
      {"\033[1;38;5;196mA", 'A', 0x04},           // bold does not lighten a 256 colour
      {"\xe2\x95\x94", 201, 0x07},                // box drawing is code page 437
      {"\xc3\xa9", 0x82, 0x07},                   // e acute
      {"\xe2\x82\xac", '?', 0x07},                // the euro sign has no glyph
      {"\033[44m\033[K", ' ', 0x17},              // erased in the background colour
  };
  for (const Case& c : cases) {
    PtyScreen screen(80, 25);
    screen.write(c.output);
    pc::Cell cell = screen.cell(0, 0);
    EXPECT_EQ(cell.ch, c.ch) << c.output;
    EXPECT_EQ(cell.attr, c.attr) << c.output;
  }
}

TEST(PtyScreen, FollowsTheCursorLinesAndScrolling) {
  PtyScreen screen(80, 25);
  screen.write("first\r\nsecond");
  EXPECT_EQ(rowText(screen, 0, 5), "first");
  EXPECT_EQ(rowText(screen, 1, 6), "second");
  EXPECT_EQ(screen.cursorColumn(), 6);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_TRUE(screen.cursorVisible());
  screen.write("\033[?25l\033[10;20HX");
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(screen.cell(19, 9).ch, 'X');
  // 30 more lines scroll the first ones away; the last is on the bottom row.
  for (int i = 0; i < 30; ++i) screen.write("\r\nline " + std::to_string(i));
  EXPECT_EQ(rowText(screen, 24, 7), "line 29");
  EXPECT_EQ(rowText(screen, 0, 6), "line 5");
  // The alternate screen and back.
  screen.write("\033[?1049h\033[2J\033[Halt");
  EXPECT_EQ(rowText(screen, 0, 3), "alt");
  screen.write("\033[?1049l");
  EXPECT_EQ(rowText(screen, 24, 7), "line 29");

  // Into the PC's text screen, cursor included.
  pc::Video video;
  video.setMode(pc::kModeColourText);
  screen.write("\033[?25h\033[3;4H");
  screen.copyTo(video);
  EXPECT_EQ(video.cell(0, 24).ch, 'l');
  EXPECT_EQ(video.cursorColumn(), 3);
  EXPECT_EQ(video.cursorRow(), 2);
  EXPECT_TRUE(video.cursorVisible());
}

TEST(PtyScreen, BrailleBecomesDotCellsWithAHalfBlockBeside) {
  pc::window::PtyScreen screen(80, 25);
  // Dots 1 and 8 (top left, bottom right), dots 1 and 4 (the top row), and a letter.
  screen.write(
      "\033[32m\xe2\xa2\x81\xe2\xa0\x89"
      "A");
  pc::Video video;
  video.setMode(pc::kModeColourText);
  screen.copyTo(video);
  EXPECT_EQ(video.dots(0, 0), pc::dotBit(0, 0) | pc::dotBit(1, 3));
  EXPECT_EQ(video.cell(0, 0).ch, 219);
  EXPECT_EQ(video.cell(0, 0).attr & 15, 2);  // green
  EXPECT_EQ(video.dots(1, 0), pc::dotBit(0, 0) | pc::dotBit(1, 0));
  EXPECT_EQ(video.cell(1, 0).ch, 223);
  EXPECT_EQ(video.dots(2, 0), 0);
  EXPECT_EQ(video.cell(2, 0).ch, 'A');
}

TEST(PtyScreen, AnswersTheChildsQueries) {
  PtyScreen screen(80, 25);
  screen.write("ab\033[6n");  // where is the cursor?
  EXPECT_EQ(screen.takeReply(), "\033[1;3R");
  EXPECT_EQ(screen.takeReply(), "");
}

// Whatever a child writes, the screen stays 80x25 with the cursor on it, and every cell
// reads back (run under the sanitizers, this is where faults would show).
TEST(PtyScreen, AnyOutputLeavesAValidScreen) {
  const std::string pieces[] = {
      "\033[", "\033]0;", "\007",   "\033P",  "\033\\", ";",        "38;5;", "48;2;",
      "1;2;3", "m",       "H",      "J",      "K",      "r",        "h",     "l",
      "?1049", "?25",     "\r\n",   "\t",     "\b",     "\xe2\x95", "\xc3",  "\x9b",
      "\xff",  "\033(0",  "\033(B", "\033#8", "999",    "L",        "M",     "@"};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return seed >> 8;
  };
  PtyScreen screen(80, 25);
  pc::Video video;
  video.setMode(pc::kModeColourText);
  for (int chunk = 0; chunk < 2000; ++chunk) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) {
      if (next() % 3 == 0) {
        bytes += static_cast<char>(next() & 0xFF);
      } else {
        bytes += pieces[next() % std::size(pieces)];
      }
    }
    screen.write(bytes);
    ASSERT_GE(screen.cursorColumn(), 0);
    ASSERT_LT(screen.cursorColumn(), 80);
    ASSERT_GE(screen.cursorRow(), 0);
    ASSERT_LT(screen.cursorRow(), 25);
    screen.copyTo(video);
    screen.takeReply();
  }
}

using window_test::keyDown;
using window_test::textInput;

TEST(PtyKeys, KeysBecomeTerminalInput) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::string bytes;
  } cases[] = {
      {"text", {keyDown('a', SDL_SCANCODE_A, 0), textInput("a")}, "a"},
      {"text outside ASCII", {textInput("\xc3\xa9")}, "\xc3\xa9"},
      {"Enter", {keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, 0)}, "\r"},
      {"Backspace", {keyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0)}, "\x7f"},
      {"Escape", {keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0)}, "\033"},
      {"Tab", {keyDown(SDLK_TAB, SDL_SCANCODE_TAB, 0)}, "\t"},
      {"Up", {keyDown(SDLK_UP, SDL_SCANCODE_UP, 0)}, "\033[A"},
      {"Shift-Right", {keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LSHIFT)}, "\033[1;2C"},
      {"Page Down", {keyDown(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0)}, "\033[6~"},
      {"F1", {keyDown(SDLK_F1, SDL_SCANCODE_F1, 0)}, "\033OP"},
      {"F5", {keyDown(SDLK_F5, SDL_SCANCODE_F5, 0)}, "\033[15~"},
      {"Ctrl-C", {keyDown('c', SDL_SCANCODE_C, KMOD_LCTRL)}, "\x03"},
      {"Ctrl-Shift-C", {keyDown('c', SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT)}, "\x03"},
      {"Ctrl-C on a Cyrillic layout", {keyDown(0x441, SDL_SCANCODE_C, KMOD_LCTRL)}, "\x03"},
      {"Ctrl-Space", {keyDown(' ', SDL_SCANCODE_SPACE, KMOD_LCTRL)}, std::string(1, '\0')},
      // Alt with its text: the text is not typed a second time.
      {"Alt-x", {keyDown('x', SDL_SCANCODE_X, KMOD_LALT), textInput("x")}, "\033x"},
      {"Alt-Shift-x",
       {keyDown('x', SDL_SCANCODE_X, KMOD_LALT | KMOD_LSHIFT), textInput("X")},
       "\033X"},
      // AltGr types characters.
      {"AltGr-q", {keyDown('q', SDL_SCANCODE_Q, KMOD_RALT | KMOD_MODE), textInput("@")}, "@"},
      // Text after a key without text is typed.
      {"Up then text", {keyDown(SDLK_UP, SDL_SCANCODE_UP, 0), textInput("q")}, "\033[Aq"},
      {"a modifier alone", {keyDown(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)}, ""},
  };
  for (const Case& c : cases) {
    PtyScreen screen(80, 25);
    PtyKeys keys;
    for (const SDL_Event& event : c.events) EXPECT_TRUE(keys.apply(event, screen)) << c.what;
    EXPECT_EQ(screen.takeReply(), c.bytes) << c.what;
  }
  // The cursor keys as the child asked for them (application mode).
  PtyScreen screen(80, 25);
  PtyKeys keys;
  screen.write("\033[?1h");
  keys.apply(keyDown(SDLK_UP, SDL_SCANCODE_UP, 0), screen);
  EXPECT_EQ(screen.takeReply(), "\033OA");
  // Other events are not keys.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  EXPECT_FALSE(keys.apply(motion, screen));
}

}  // namespace
