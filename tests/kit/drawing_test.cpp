// The drawing services in window-relative positions, colour exchange, the monochrome
// mapping and graphics cells drawn from the selected font.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kit/draw.h"
#include "kit/kit.h"
#include "kit_fixture.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace kit::test {
namespace {

// Draws through the kit on the headless host and reads cells, attributes and pixels back. OnScreen
// wraps each test body: it powers on a fresh machine, calls InitWindows and, in graphics, selects
// the pattern font. Several tests then open window 1 and draw relative to its interior, while
// ScreenFill and OpenWindow take absolute 1-based cells and CellAt and Cells take absolute 0-based
// ones. Many kit calls take their arguments by reference and some report errors through them,
// hence the many local variables. This buffer is handed to OpenWindow and again to CloseWindow, so
// it must stay untouched while a window is open.
std::array<uint16_t, 32001> save;

// Window 1 at 1-based columns 11-40, rows 6-15: interior starts at 0-based (11, 6).
Int OpenTestWindow(Int style = 2) {
  // The step in from the frame and the change to 0-based cancel out, so corner (11, 6) is also the
  // interior's origin. The interior ends at 0-based (38, 13), which makes it 28 columns by 8 rows.
  Int l = 11, t = 6, r = 40, b = 15, a = 0x1F, handle = 1;
  std::string title;
  OpenWindow(l, t, r, b, style, a, title, save, handle);
  return handle;
}

TEST(Drawing, TheTextCursorIsHiddenOnceTheKitDraws) {
  OnScreen(pc::kModeColourText, [] {
    ASSERT_TRUE(pc::video().cursorVisible());
    Int l = 1, t = 1, r = 80, b = 25, ch = 255, a = 48;
    ScreenFill(l, t, r, b, ch, a);
    EXPECT_FALSE(pc::video().cursorVisible());
  });
}

TEST(Drawing, PositionsAreRelativeToTheInteriorAndTheFrameIsAtMinusOne) {
  OnScreen(pc::kModeColourText, [] {
    OpenTestWindow();
    PutText(1, 0, 0, 0x4E, "ab");
    EXPECT_EQ(Cells(6, 11, 12), "ab");
    EXPECT_EQ(CellAt(11, 6).attribute, 0x4E);
    // Relative -1 and 28 by 8 are the window's own corners: 11 - 1 = 10 and 6 - 1 = 5 at the top
    // left, 11 + 28 = 39 and 6 + 8 = 14 at the bottom right.
    DrawFrame(1, -1, -1, 28, 8, 1, 0x70);  // over the window's own frame, in style 1
    EXPECT_EQ(CellAt(10, 5).ch, 218);
    EXPECT_EQ(CellAt(39, 14).ch, 217);
    // Left, top, right, bottom, all inclusive: relative columns 2 to 4 of row 3 are screen columns
    // 13 to 15 of row 9.
    BlankRect(1, 2, 3, 4, 3, 0x20);
    EXPECT_EQ(Cells(9, 13, 15), "   ");
    EXPECT_EQ(CellAt(14, 9).attribute, 0x20);
  });
}

TEST(Drawing, FrameOnlyDrawsTheOutlineAndAddsTheShadowWithBitFour) {
  OnScreen(pc::kModeColourText, [] {
    OpenTestWindow();
    // Lies at (14, 7), in the middle of the 3 by 3 frame drawn next, and must still be there
    // afterwards because only the outline is drawn.
    PutText(1, 3, 1, 0x1F, "x");
    DrawFrame(1, 2, 0, 4, 2, 0x19, 0x12);  // half-block style with shadow
    EXPECT_EQ(Cells(6, 13, 15), "\xDC\xDC\xDC");
    EXPECT_EQ(Cells(7, 13, 15), "\xDBx\xDB");
    EXPECT_EQ(Cells(8, 13, 15), "\xDF\xDF\xDF");
    // The shadow is offset by one row and column: to the right of the frame it starts at row 7,
    // leaving (16, 6) as it was, and below it runs along row 9.
    EXPECT_EQ(CellAt(16, 7).attribute, 8);
    EXPECT_EQ(CellAt(16, 6).attribute, 0x1F);
    EXPECT_EQ(CellAt(14, 9).attribute, 8);
  });
}

TEST(Drawing, InvalidHandleDrawsNothing) {
  OnScreen(pc::kModeColourText, [] {
    Scribble();
    Snapshot before = Take();
    // No window has been opened here, so 2 is as invalid as 0, 17 and -1. The scribbled background
    // makes a stray write visible.
    for (int handle : {0, 2, 17, -1}) {
      PutText(handle, 0, 0, 7, "zz");
      DrawFrame(handle, 0, 0, 5, 5, 2, 7);
      BlankRect(handle, 0, 0, 5, 5, 7);
      ExchangeColours(handle, 0, 0, 5, 5);
    }
    EXPECT_TRUE(Take() == before);
  });
}

TEST(Drawing, ExchangeSwapsAttributeHalvesInText) {
  OnScreen(pc::kModeColourText, [] {
    OpenTestWindow();
    PutText(1, 0, 0, 0x1F, "list");
    // Columns 0 to 3 inclusive cover the four letters. 0x1F becomes 0xF1, and a second exchange
    // swaps the halves back.
    ExchangeColours(1, 0, 0, 3, 0);
    EXPECT_EQ(pc::video().cell(11, 6), (pc::Cell{'l', 0xF1}));
    EXPECT_EQ(CellAt(14, 6).attribute, 0xF1);
    ExchangeColours(1, 0, 0, 3, 0);
    EXPECT_EQ(pc::video().cell(14, 6), (pc::Cell{'t', 0x1F}));
  });
}

TEST(Drawing, ExchangeTurnsEveryPixelToFifteenMinusItsColourInGraphics) {
  OnScreen(pc::kModeGraphics, [] {
    OpenTestWindow();
    PutText(1, 0, 0, 0x1F, "AB");
    Snapshot before = Take();
    ExchangeColours(1, 0, 0, 1, 0);
    // Cells are 8 by 14 pixels, so the two cells cover x 88 to 103 and y 84 to 97. Take stores
    // pixels row by row, which gives the index y * 640 + x.
    for (int y = 6 * 14; y < 7 * 14; ++y) {
      for (int x = 11 * 8; x < 13 * 8; ++x) {
        ASSERT_EQ(pc::video().pixel(x, y), 15 - before.pixels[y * 640 + x]);
      }
    }
    EXPECT_EQ(pc::video().pixel(13 * 8, 6 * 14), before.pixels[6 * 14 * 640 + 13 * 8]);
    // Each half is subtracted from 15: 15 - 15 = 0 and 15 - 1 = 14, so 0x1F reads back as 0xE0,
    // not as the 0xF1 of text mode.
    EXPECT_EQ(CellAt(11, 6).attribute, 0xE0);  // white on blue shows black on yellow
    ExchangeColours(1, 0, 0, 1, 0);
    EXPECT_TRUE(Take() == before);
  });
}

TEST(Drawing, GraphicsCellsAreDrawnFromTheSelectedFont) {
  OnScreen(pc::kModeGraphics, [] {
    FontData font = PatternFont();
    Int l = 3, t = 2, r = 3, b = 2, ch = 'Q', attribute = 0x5A;  // light green on magenta
    ScreenFill(l, t, r, b, ch, attribute);
    for (int y = 0; y < 14; ++y) {
      // Two bytes for height and width precede the glyphs, each 14 bytes long, so `Q` (81) starts
      // at 2 + 81 * 14 = 1136. The top bit is the leftmost pixel.
      uint8_t bits = font[2 + 'Q' * 14 + y];
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(pc::video().pixel(2 * 8 + x, 14 + y), (bits & (0x80 >> x)) ? 0x0A : 0x05)
            << x << "," << y;
      }
    }
    EXPECT_EQ(CellAt(2, 1).ch, 'Q');
    EXPECT_EQ(CellAt(2, 1).attribute, 0x5A);
  });
}

TEST(Drawing, FontsOutsideOneToSixteenOrWithAnotherShapeAreRefused) {
  OnScreen(pc::kModeGraphics, [] {
    FontData font = PatternFont();
    for (Int number : {0, 17}) {
      // A fresh copy per call, since the font number is passed by reference.
      Int f = number, result = 0;
      InstallFont(f, font, result);
      EXPECT_EQ(result, -kErrorBadFont) << number;
    }
    FontData wide = font;
    wide[1] = 9;
    // Number 2 is within range, so here it is the width of 9 that causes the refusal.
    Int f = 2, result = 0;
    InstallFont(f, wide, result);
    EXPECT_EQ(result, -kErrorBadFont);
    Int uninstalled = 3;
    SelectFont(uninstalled);
    EXPECT_EQ(uninstalled, -kErrorBadFont);
    // The refused calls leave the selection alone: font 1 is the one OnScreen selected.
    EXPECT_EQ(CurrentFont(), 1);
  });
}

TEST(Drawing, MonochromeMappingTwoAppliesToEveryAttributeWrittenInText) {
  struct Case {
    Int attribute, shown;
  };
  // Foreground with its low three bits clear: upper half kept, bit 4 set, foreground
  // black. Any other: white, or bright white with a bright foreground, on black.
  const Case cases[] = {{48, 48},     {0x00, 0x10}, {0x08, 0x10}, {0x70, 0x70}, {0x88, 0x90},
                        {0xE0, 0xF0}, {0x07, 0x07}, {0x1E, 0x0F}, {0x4B, 0x0F}, {0x8F, 0x0F},
                        {0xF1, 0x07}, {27, 0x0F},   {176, 0xB0},  {79, 0x0F}};
  OnScreen(pc::kModeMonoText, [&] {
    Int mode = 2;
    SetMonoMode(mode);
    // 0xE0 has a black foreground, so bit 4 is added and it becomes 0xF0. 0x1E has low bits 6 and
    // the bright bit, giving 0x0F; 0xF1 lacks the bright bit and gives 0x07.
    for (Case c : cases) {
      Int l = 1, t = 1, r = 80, b = 25, ch = 255, a = c.attribute;
      ScreenFill(l, t, r, b, ch, a);
      EXPECT_EQ(pc::video().cell(40, 12).attr, c.shown) << "attribute " << c.attribute;
    }
    // Windows, titles and printing go through the same mapping.
    Int handle = 1;
    Int l = 5, t = 5, r = 30, b = 10, style = 0x12, a = 0x4E;
    std::string title = "T";
    OpenWindow(l, t, r, b, style, a, title, save, handle);
    EXPECT_EQ(pc::video().cell(4, 4).attr, 0x0F);
    // The window's right edge is 0-based column 29, so column 30 is the shadow. Attribute 8 has
    // its low three bits clear and turns into 0x10.
    EXPECT_EQ(pc::video().cell(30, 6).attr, 0x10);  // the shadow, attribute 8
    Int column = 0, row = 0, printed = 0x70;
    std::string text = "x";
    WindowPrint(handle, column, row, printed, text);
    EXPECT_EQ(pc::video().cell(5, 5).attr, 0x70);
  });
}

TEST(Drawing, WithoutMonochromeModeAttributesAreWrittenAsGiven) {
  OnScreen(pc::kModeMonoText, [] {
    Int l = 1, t = 1, r = 1, b = 1, ch = 'a', a = 0x1E;
    ScreenFill(l, t, r, b, ch, a);
    EXPECT_EQ(pc::video().cell(0, 0).attr, 0x1E);
    // Mode 1 is refused, and the error comes back in the argument itself.
    Int bad = 1;
    SetMonoMode(bad);
    EXPECT_EQ(bad, -kErrorBadStyle);
  });
}

TEST(Drawing, EveryDrawingHidesThePointerAndOneShowBringsItBack) {
  OnScreen(pc::kModeColourText, [] {
    ShowMouse();
    EXPECT_TRUE(pc::mouse().visible());
    OpenTestWindow();
    EXPECT_FALSE(pc::mouse().visible());
    // Hides do not add up: after six drawings a single ShowMouse is enough. Shows do not add up
    // either, as the two shows followed by one HideMouse below confirm.
    for (int i = 0; i < 5; ++i) PutText(1, 0, 0, 7, "x");
    ShowMouse();
    EXPECT_TRUE(pc::mouse().visible());
    ShowMouse();
    HideMouse();
    EXPECT_FALSE(pc::mouse().visible());
    ShowMouse();
    Int handle = 1;
    CloseWindow(handle, save);
    EXPECT_FALSE(pc::mouse().visible());
  });
}

}  // namespace
}  // namespace kit::test
