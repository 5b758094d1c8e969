// The menu's screen font: its shape, its blank codes, a complete character set, and the
// menu's own glyphs row by row as their table describes them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menu/font.h"

namespace menu {
namespace {

uint8_t Row(int code, int row) { return kProgramFont[2 + code * 14 + row]; }
bool Pixel(int code, int row, int column) { return Row(code, row) & (0x80 >> column); }

TEST(Font, HeaderAndBlankCodes) {
  EXPECT_EQ(kProgramFont[0], 14);
  EXPECT_EQ(kProgramFont[1], 8);
  for (int code : {0, 32, 255}) {
    for (int row = 0; row < 14; ++row) EXPECT_EQ(Row(code, row), 0) << code;
  }
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
  std::set<std::vector<uint8_t>> seen;
  for (int code = 33; code <= 254; ++code) {
    if (code == 1 || (code >= 224 && code <= 242)) continue;
    std::vector<uint8_t> glyph(&kProgramFont[2 + code * 14], &kProgramFont[2 + code * 14 + 14]);
    EXPECT_NE(glyph, std::vector<uint8_t>(14, 0)) << code;
    if (code <= 126) {
      EXPECT_TRUE(seen.insert(glyph).second) << "duplicate " << code;
    }
  }
  // The double-line frame characters are not the single-line ones.
  for (auto [doubled, single] : {std::pair{0xC9, 0xDA}, {0xCD, 0xC4}, {0xBA, 0xB3}}) {
    bool same = true;
    for (int row = 0; row < 14; ++row) same = same && Row(doubled, row) == Row(single, row);
    EXPECT_FALSE(same) << doubled;
  }
}

// Rows drawn as pictures from the glyph table, '#' set.
struct Picture {
  int code;
  std::vector<std::string> rows;
};

std::vector<std::string> Rows(const std::string& solid, const std::string& other,
                              const std::set<int>& solidRows) {
  std::vector<std::string> rows;
  for (int row = 0; row < 14; ++row) rows.push_back(solidRows.count(row) ? solid : other);
  return rows;
}

TEST(Font, FrameGlyphsMatchTheirTableRowByRow) {
  const std::set<int> ribs = {0, 1, 4, 6, 8, 11, 12, 13};
  const std::set<int> top2 = {0, 1}, bottom2 = {12, 13};
  const std::set<int> lower6 = {8, 9, 10, 11, 12, 13};
  const std::vector<Picture> pictures = {
      {224, Rows("########", "........", ribs)},    {225, Rows("########", "##......", ribs)},
      {226, Rows("########", "......##", ribs)},    {227, Rows("##......", "##......", {})},
      {228, Rows("......##", "......##", {})},      {229, Rows("########", "##......", bottom2)},
      {230, Rows("########", "......##", bottom2)}, {231, Rows("########", "........", bottom2)},
      {232, Rows("########", "##......", top2)},    {233, Rows("########", "......##", top2)},
      {234, Rows("########", "........", top2)},    {240, Rows("######..", "######..", {})},
      {241, Rows("######..", "........", lower6)},  {242, Rows("########", "........", lower6)},
  };
  for (const Picture& p : pictures) {
    for (int row = 0; row < 14; ++row) {
      std::string shown;
      for (int column = 0; column < 8; ++column) shown += Pixel(p.code, row, column) ? '#' : '.';
      EXPECT_EQ(shown, p.rows[row]) << "glyph " << p.code << " row " << row;
    }
  }
}

// Half-tone: alternate pixels, so within a run no two neighbours are alike.
bool HalfTone(int code, int row, int from, int to) {
  for (int column = from; column < to; ++column) {
    if (Pixel(code, row, column) == Pixel(code, row, column + 1)) return false;
  }
  return true;
}
bool Solid(int code, int row, int from, int to) {
  for (int column = from; column <= to; ++column) {
    if (!Pixel(code, row, column)) return false;
  }
  return true;
}
bool Clear(int code, int row, int from, int to) {
  for (int column = from; column <= to; ++column) {
    if (Pixel(code, row, column)) return false;
  }
  return true;
}

TEST(Font, ButtonBorderGlyphsMatchTheirTable) {
  for (int row = 0; row < 14; ++row) {
    // 236: band in columns 2-7, solid lines in columns 2 and 7, half-tone between.
    EXPECT_TRUE(Clear(236, row, 0, 1) && Solid(236, row, 2, 2) && Solid(236, row, 7, 7) &&
                HalfTone(236, row, 3, 6))
        << "236 row " << row;
    // 238: band in rows 0-5, solid rows 0 and 5, half-tone between.
    if (row == 0 || row == 5) {
      EXPECT_TRUE(Solid(238, row, 0, 7)) << "238 row " << row;
    } else if (row < 5) {
      EXPECT_TRUE(HalfTone(238, row, 0, 7)) << "238 row " << row;
    } else {
      EXPECT_TRUE(Clear(238, row, 0, 7)) << "238 row " << row;
    }
    // 237: 6 x 6 block in the upper right, solid column 2 and row 5, half-tone inside.
    if (row > 5) {
      EXPECT_TRUE(Clear(237, row, 0, 7)) << "237 row " << row;
    } else if (row == 5) {
      EXPECT_TRUE(Clear(237, row, 0, 1) && Solid(237, row, 2, 7)) << "237 row " << row;
    } else {
      EXPECT_TRUE(Clear(237, row, 0, 1) && Solid(237, row, 2, 2) && HalfTone(237, row, 3, 7))
          << "237 row " << row;
    }
  }
  // 235: block in columns 2-7, rows 8-13: solid row 8 and column 2; below row 8 solid on
  // the right, half-tone on the left, the half-tone part widening downwards.
  // 239: block in columns 0-5, rows 0-5: solid rows 0 and 5; between them solid on the
  // right and half-tone on the left, widening downwards.
  struct Corner {
    int code, firstColumn, lastColumn, solidTop, solidBottom;
  };
  for (Corner c : {Corner{235, 2, 7, 8, -1}, Corner{239, 0, 5, 0, 5}}) {
    int halfToneLeft = c.code == 235 ? 3 : 0;
    int previousWidth = -1;
    for (int row = 0; row < 14; ++row) {
      bool inBlock = c.code == 235 ? row >= 8 : row <= 5;
      if (!inBlock) {
        EXPECT_TRUE(Clear(c.code, row, 0, 7)) << c.code << " row " << row;
        continue;
      }
      EXPECT_TRUE(Clear(c.code, row, 0, c.firstColumn - 1) &&
                  Clear(c.code, row, c.lastColumn + 1, 7))
          << c.code << " row " << row;
      if (row == c.solidTop || row == c.solidBottom) {
        EXPECT_TRUE(Solid(c.code, row, c.firstColumn, c.lastColumn)) << c.code << " row " << row;
        continue;
      }
      if (c.code == 235) {
        EXPECT_TRUE(Solid(235, row, 2, 2)) << "235 row " << row;
      }
      // The half-tone part: the longest alternating run from its left edge; the rest
      // of the row to the block's right edge is solid.
      int end = halfToneLeft;
      while (end < c.lastColumn && Pixel(c.code, row, end) != Pixel(c.code, row, end + 1)) ++end;
      int width = end - halfToneLeft;  // alternating cells after the first
      EXPECT_TRUE(Solid(c.code, row, end, c.lastColumn)) << c.code << " row " << row;
      EXPECT_GE(width, previousWidth) << c.code << " row " << row;
      previousWidth = width;
    }
    EXPECT_GT(previousWidth, 1) << c.code;
  }
}

TEST(Font, CopyrightSignIsACircleSevenPixelsWideOnRowsTwoToTenWithACInside) {
  for (int row : {0, 1, 11, 12, 13}) EXPECT_EQ(Row(1, row), 0) << row;
  for (int row = 0; row < 14; ++row) EXPECT_FALSE(Pixel(1, row, 7)) << row;
  // The circle: its widest rows touch columns 0 and 6; its top and bottom rows are
  // rounded (not touching them) and set in the middle.
  EXPECT_TRUE(Pixel(1, 6, 0) && Pixel(1, 6, 6));
  for (int row : {2, 10}) {
    EXPECT_TRUE(Pixel(1, row, 3)) << row;
    EXPECT_FALSE(Pixel(1, row, 0) || Pixel(1, row, 6)) << row;
  }
  // The C: on the middle row its stroke stands left of centre and its right side is
  // open; its arms run to the right on the rows above and below.
  EXPECT_TRUE(Pixel(1, 6, 2));
  EXPECT_TRUE(Clear(1, 6, 3, 5));
  EXPECT_TRUE(Pixel(1, 4, 3) && Pixel(1, 4, 4));
  EXPECT_TRUE(Pixel(1, 8, 3) && Pixel(1, 8, 4));
}

}  // namespace
}  // namespace menu
