#pragma once
// A dialog like the menu's on the headless host: a window with a list of 3 columns of 8
// rows 14 cells wide (field 1) over two buttons (fields 2 and 3), polled until the
// script is used up, in colour text or in the graphics mode with a test font.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "menu/dialog/dialog_state.h"
#include "pc/host/headless.h"

namespace dialog_test {

using menu::Int;

inline constexpr uint16_t kEnter = 13, kTab = 9, kEsc = 27, kSpace = 32, kShiftTab = 0x0F00;
inline constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
inline constexpr uint16_t kHome = 0x4700, kEnd = 0x4F00, kPgUp = 0x4900, kPgDn = 0x5100;
inline constexpr uint16_t kF1 = 0x3B00;

// Absolute 0-based screen cells of the fixture's dialog. The window's interior starts
// at column 13, row 3; the list box is interior (5, 1) to (48, 10).
inline constexpr int kInteriorLeft = 13, kInteriorTop = 3;
inline constexpr int kSlotLeft = 19, kSlotTop = 5, kSlotWidth = 14;
inline constexpr int kBarRow = 13, kLeftArrow = 19, kTrackLeft = 20, kRightArrow = 60;
inline constexpr int kTrackLength = 40;
inline constexpr int kInfoLeft = 27, kQuitLeft = 44, kButtonTop = 15;

// Colour text, the graphics mode, and monochrome text (mode 7 with the kit's
// monochrome attribute mapping).
enum class Display { Text, Graphics, Mono };
inline constexpr Display kDisplays[] = {Display::Text, Display::Graphics, Display::Mono};
const char* DisplayName(Display display);

// The caller's array the list refers to: "ITEM001.MOD" and so on, each padded with NUL
// characters to 12, as the menu's song names come.
extern std::array<std::string, 201> items;
void ResetItems();

struct Poll {
  int focus = 0, done = 0, value = 0;
  friend bool operator==(const Poll&, const Poll&) = default;
};
std::ostream& operator<<(std::ostream& out, const Poll& poll);

class DialogRun {
 public:
  explicit DialogRun(Display display = Display::Text, bool mouse = true);

  // What the list is given.
  int count = 24;
  int firstItem = 1;
  int options = 1;

  pc::HeadlessHost host;
  // Every poll that chose a field, handed back a key or moved the focus.
  std::vector<Poll> polls;

  // Runs the dialog until the script is used up. Keys in `typedAhead` wait in the
  // keyboard buffer before the dialog is built.
  void run(const std::vector<uint16_t>& typedAhead = {});

  // Script steps in absolute screen cells.
  DialogRun& mouseTo(int column, int row);
  DialogRun& press() {
    host.mouseButtons(1);
    return *this;
  }
  DialogRun& release() {
    host.mouseButtons(0);
    return *this;
  }
  DialogRun& click(int column, int row) { return mouseTo(column, row).press().release(); }
  DialogRun& keys(const std::vector<uint16_t>& codes, bool shift = false);
  DialogRun& then(std::function<void()> action) {
    host.then(std::move(action));
    return *this;
  }

  Display display() const { return display_; }

 private:
  Display display_;
};

// The list's and the dialog's state as the poll steps left it.
const menu::dialog::ListPart& List();
int Focus();

// Reading the screen back: characters as drawn (also in graphics), and whether a slot
// shows its highlight (text: attribute halves swapped; graphics: its blank padding
// cell all in colour 15 - 0).
std::string Text(int column, int row, int length);
std::string SlotText(int viewColumn, int viewRow);
bool SlotHighlighted(Display display, int viewColumn, int viewRow);
int HighlightedSlots(Display display);
// The whole screen: cells in text, pixels in graphics.
std::vector<uint16_t> Snapshot(Display display);

}  // namespace dialog_test
