// Keys with the Shift translations, the mouse buttons and the pointer's place.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kit/draw.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit_fixture.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace kit::test {
namespace {

// Feeds keys and mouse states to the headless machine and checks what the kit's input calls make
// of them. Each key is queued twice, first with Shift and then without, so the second read also
// shows that the translation does not stick; an empty queue then makes ReadKey return 0. The mouse
// tests place the pointer first and ask afterwards. moveTo takes pixels in graphics, 8 by 14 to a
// cell, and cells in text mode. MouseButtons answers in 1-based screen cells, PointerPosition in
// 0-based cells relative to a window's interior.
TEST(Keys, ShiftMovesTheTenNavigationKeysToCodesThatDoNothing) {
  struct Case {
    uint16_t code, shifted;
  };
  // clang-format off
  const Case cases[] = {{0x5200, 0x4500}, {0x5300, 0x4600}, {0x4700, 0x7800}, {0x4F00, 0x7900},
                        {0x4900, 0x7A00}, {0x5100, 0x7B00}, {0x4B00, 0x7C00}, {0x5000, 0x7D00},
                        {0x4D00, 0x7E00}, {0x4800, 0x7F00},
                        // Other keys keep their codes with Shift.
                        {0x0F00, 0x0F00}, {'A', 'A'}, {0x3B00, 0x3B00}, {13, 13}};
  // clang-format on
  OnScreen(pc::kModeColourText, [&] {
    for (Case c : cases) {
      pc::keyboard().push({c.code, true});
      pc::keyboard().push({c.code, false});
      ASSERT_TRUE(KeyWaiting());
      EXPECT_EQ(ReadKey(), c.shifted) << std::hex << c.code;
      EXPECT_EQ(ReadKey(), c.code) << std::hex << c.code;
    }
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(ReadKey(), 0);
  });
}

TEST(Mouse, ButtonsGiveTheStateTheReleasesOfTheAskedButtonAndTheCell) {
  OnScreen(pc::kModeGraphics, [] {
    pc::Mouse& mouse = pc::mouse();
    // Pixel (243, 69): 243 / 8 = 30 and 69 / 14 = 4 after rounding down. MouseButtons counts from
    // 1, hence 31 and 5 below.
    mouse.moveTo(8 * 30 + 3, 14 * 4 + 13);  // 0-based cell (30, 4)
    mouse.setButtons(pc::kButtonLeft | pc::kButtonRight);
    mouse.buttons();  // the program saw both pressed
    mouse.setButtons(pc::kButtonRight);
    // button works both ways: it goes in as the button asked about, 0 for left and 1 for right,
    // and comes back as the buttons now held. It therefore has to be set again before each call.
    Int button = 1, releases = 9, x = 0, y = 0;  // ask about the right button
    MouseButtons(button, releases, x, y);
    EXPECT_EQ(button, pc::kButtonRight);
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(x, 31);
    EXPECT_EQ(y, 5);
    button = 0;  // the left button was released once
    MouseButtons(button, releases, x, y);
    EXPECT_EQ(releases, 1);
    // Asking clears the count, so the same question now gets 0.
    button = 0;
    MouseButtons(button, releases, x, y);
    EXPECT_EQ(releases, 0);
  });
}

TEST(Mouse, WithoutADriverNothingChanges) {
  OnScreen(
      pc::kModeColourText,
      [] {
        // The values are chosen to be recognisable, since without a driver the call must leave all
        // of its arguments as they are.
        Int button = 0, releases = 5, x = 6, y = 7;
        MouseButtons(button, releases, x, y);
        EXPECT_EQ(button, 0);
        EXPECT_EQ(releases, 5);
        EXPECT_EQ(x, 6);
        EXPECT_EQ(y, 7);
        ShowMouse();
        EXPECT_FALSE(pc::mouse().visible());
      },
      false);
}

TEST(Mouse, PointerPositionIsWindowRelativeWithItsPlace) {
  struct Case {
    int column, row;  // absolute 0-based cell
    // The absolute cell minus the interior's origin (11, 6): (39, 14) gives 28 and 8, just past
    // the last interior cell (27, 7) and so on the frame, while (40, 6) gives 29 and is outside.
    int relativeColumn, relativeRow;
    PointerPlace place;
  };
  // Window 1-based columns 11-40, rows 6-15: interior from 0-based (11, 6) to (38, 13).
  const Case cases[] = {
      {11, 6, 0, 0, PointerPlace::Interior}, {38, 13, 27, 7, PointerPlace::Interior},
      {10, 6, -1, 0, PointerPlace::Frame},   {39, 14, 28, 8, PointerPlace::Frame},
      {25, 5, 14, -1, PointerPlace::Frame},  {40, 6, 29, 0, PointerPlace::Outside},
      {5, 20, -6, 14, PointerPlace::Outside}};
  for (int mode : {pc::kModeColourText, pc::kModeGraphics}) {
    OnScreen(mode, [&] {
      std::array<uint16_t, 32001> save{};
      Int l = 11, t = 6, r = 40, b = 15, style = 2, a = 7, handle = 1;
      std::string title;
      OpenWindow(l, t, r, b, style, a, title, save, handle);
      for (Case c : cases) {
        if (pc::video().graphics()) {
          // The last pixel of the cell, where a wrong rounding would slip into the next one: 11 *
          // 8 + 7 = 95 still divides down to column 11.
          pc::mouse().moveTo(c.column * 8 + 7, c.row * 14 + 13);
        } else {
          pc::mouse().moveTo(c.column, c.row);
        }
        PointerCell cell = PointerPosition(1);
        EXPECT_EQ(cell.column, c.relativeColumn) << mode << ": " << c.column << "," << c.row;
        EXPECT_EQ(cell.row, c.relativeRow) << mode << ": " << c.column << "," << c.row;
        EXPECT_EQ(cell.place, c.place) << mode << ": " << c.column << "," << c.row;
      }
      // Window 2 was never opened, so the pointer counts as outside it wherever it is.
      EXPECT_EQ(PointerPosition(2).place, PointerPlace::Outside);
    });
  }
}

}  // namespace
}  // namespace kit::test
