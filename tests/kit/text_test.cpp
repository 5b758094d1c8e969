// Titles in the top edge and printing into the interior.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kit/draw.h"
#include "kit/kit.h"
#include "kit_fixture.h"
#include "pc/video.h"

namespace kit::test {
namespace {

std::array<uint16_t, 32001> save;

// Window 2 at 1-based columns 11-30 (0-based 10-29), rows 6-10: interior 18 x 3 cells
// from 0-based (11, 6).
void OpenSmall(Int style = 2) {
  Int l = 11, t = 6, r = 30, b = 10, a = 0x1F, handle = 2;
  std::string title;
  OpenWindow(l, t, r, b, style, a, title, save, handle);
  ASSERT_EQ(handle, 2);
}

void Title(Int position, const std::string& text) {
  Int handle = 2, attribute = 0x70;
  std::string t = text;
  WindowTitle(handle, position, attribute, t);
}

TEST(Titles, PositionZeroCentresAndOtherPositionsStartTheBlockAfterTheLeftCorner) {
  struct Case {
    Int position;
    std::string text;
    std::string edge;  // row 5 (0-based), columns 10-29
  };
  const Case cases[] = {
      {0, "Info", "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xB5Info\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xBB"},
      // 1-based column left + position + 1 = 13, 0-based 12, holds the left mark.
      {1, "Info", "\xC9\xCD\xB5Info\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"},
      {5, "AB",
       "\xC9\xCD\xCD\xCD\xCD\xCD\xB5"
       "AB\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"},
      // Too long: cut so that the block stays between the corners.
      {0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       "\xC9\xB5"
       "ABCDEFGHIJKLMNOP\xC6\xBB"},
      // Too far right: the block ends before the right corner.
      {200, "AB",
       "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB5"
       "AB\xC6\xBB"},
      // An empty title leaves the plain edge, also where an older title stood.
      {0, "", "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"},
  };
  for (const Case& c : cases) {
    OnScreen(pc::kModeColourText, [&] {
      OpenSmall();
      Title(0, "Old title text");
      Title(c.position, c.text);
      EXPECT_EQ(Cells(5, 10, 29), c.edge) << "position " << c.position << " " << c.text;
    });
  }
}

TEST(Titles, TextTakesTheGivenAttributeAndTheMarksTheFrames) {
  OnScreen(pc::kModeColourText, [] {
    OpenSmall();
    Title(1, "Info");
    EXPECT_EQ(CellAt(12, 5).attribute, 0x1F);
    EXPECT_EQ(CellAt(13, 5).attribute, 0x70);
    EXPECT_EQ(CellAt(16, 5).attribute, 0x70);
    EXPECT_EQ(CellAt(17, 5).attribute, 0x1F);
  });
}

TEST(Titles, ErrorsGoIntoTheArguments) {
  OnScreen(pc::kModeColourText, [] {
    std::string text = "x";
    Int attribute = 7, position = 0;
    Int notOpen = 4;
    WindowTitle(notOpen, position, attribute, text);
    EXPECT_EQ(notOpen, -kErrorNotOpen);
    OpenSmall();
    Int handle = 2, far = 255;
    WindowTitle(handle, far, attribute, text);
    EXPECT_EQ(far, -kErrorBadRectangle);
  });
}

void Print(Int column, Int row, const std::string& text, bool raw = false) {
  Int handle = 2, attribute = 0x1E;
  std::string t = text;
  if (raw) {
    WindowPrintRaw(handle, column, row, attribute, t);
  } else {
    WindowPrint(handle, column, row, attribute, t);
  }
}

TEST(Printing, WrapsAtTheRightEdgeAndNewRowsStartAtColumnZero) {
  struct Case {
    Int column, row;
    std::string text;
    bool raw;
    std::array<std::string, 3> rows;  // the interior, 18 cells a row
  };
  const Case cases[] = {
      {16, 0, "abcd", false, {"                ab", "cd                ", "                  "}},
      {2, 0, "ab~cd", false, {"  ab              ", "cd                ", "                  "}},
      {0, 0, "a\rb\nc", false, {"a                 ", "b                 ", "c                 "}},
      // A carriage return followed by a line feed starts one new row.
      {0, 0, "a\r\nb", false, {"a                 ", "b                 ", "                  "}},
      {0, 0, "~~x", false, {"                  ", "                  ", "x                 "}},
      // Below the interior nothing is drawn, nothing scrolls.
      {0,
       2,
       "0123456789abcdefghXYZ",
       false,
       {"                  ", "                  ", "0123456789abcdefgh"}},
      // Raw printing draws every byte as its glyph.
      {0,
       1,
       "a~b\r\n\t",
       true,
       {"                  ", "a~b\r\n\t            ", "                  "}},
      // A column past the interior's width continues on the rows below.
      {20, 0, "z", false, {"                  ", "  z               ", "                  "}},
  };
  for (const Case& c : cases) {
    OnScreen(pc::kModeColourText, [&] {
      OpenSmall();
      Print(c.column, c.row, c.text, c.raw);
      for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Cells(6 + r, 11, 28), c.rows[r]) << "row " << r << " of \"" << c.text << "\"";
      }
      EXPECT_EQ(Cells(5, 10, 10), "\xC9");  // the frame stays
      EXPECT_EQ(Cells(9, 11, 11), "\xCD");
    });
  }
}

TEST(Printing, UsesTheGivenAttributeAndWindowColourClearsTheInterior) {
  OnScreen(pc::kModeColourText, [] {
    OpenSmall();
    Print(0, 0, "ab");
    EXPECT_EQ(CellAt(11, 6).attribute, 0x1E);
    Int handle = 2, colour = 0x4B;
    WindowColor(handle, colour);
    ClearWindow(handle);
    EXPECT_EQ(CellAt(11, 6).ch, ' ');
    EXPECT_EQ(CellAt(11, 6).attribute, 0x4B);
    EXPECT_EQ(CellAt(28, 8).attribute, 0x4B);
    EXPECT_EQ(CellAt(10, 6).attribute, 0x1F);  // the frame keeps its colour
  });
}

TEST(Printing, WorksTheSameInGraphics) {
  OnScreen(pc::kModeGraphics, [] {
    OpenSmall();
    Print(17, 0, "xy~z");  // wraps after x, then "~" starts the third row
    EXPECT_EQ(Cells(6, 28, 28), "x");
    EXPECT_EQ(Cells(7, 11, 12), "y ");
    EXPECT_EQ(Cells(8, 11, 12), "z ");
    EXPECT_EQ(CellAt(11, 7).attribute, 0x1E);
    EXPECT_EQ(pc::video().pixel(11 * 8, 7 * 14), (PatternFont()[2 + 'y' * 14] & 0x80) ? 14 : 1);
  });
}

TEST(Printing, ErrorsGoIntoTheArguments) {
  OnScreen(pc::kModeColourText, [] {
    Int handle = 3, column = 0, row = 0, attribute = 7;
    std::string text = "x";
    WindowPrint(handle, column, row, attribute, text);
    EXPECT_EQ(handle, -kErrorNotOpen);
    OpenSmall();
    handle = 2;
    column = -1;
    WindowPrint(handle, column, row, attribute, text);
    EXPECT_EQ(column, -kErrorBadRectangle);
  });
}

}  // namespace
}  // namespace kit::test
