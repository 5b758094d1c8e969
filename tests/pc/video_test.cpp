/*
 * Exercises pc::Video through its calls and reads the outcome back as colours, cells, pixels,
 * cursor position and damage marks. Apart from the static colour conversion, each test powers on a
 * Video of its own, so no state carries over between them. A mode set resets the palette and
 * blanks the pixels.
 */
#include "pc/video.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

// Bits 0 to 2 add 0xAA to blue, green and red, bits 3 to 5 add 0x55 in the same order: 0x14 has
// bits 2 and 4 set, giving red 0xAA and green 0x55.
TEST(Video, EgaColourValuesFollowTheSixBitLayout) {
  struct Case {
    uint8_t value;
    Rgb rgb;
  };
  const Case cases[] = {
      {0x00, {0, 0, 0}},          {0x01, {0, 0, 0xAA}},       {0x08, {0, 0, 0x55}},
      {0x14, {0xAA, 0x55, 0}},    {0x38, {0x55, 0x55, 0x55}}, {0x3F, {0xFF, 0xFF, 0xFF}},
      {0x07, {0xAA, 0xAA, 0xAA}},
  };
  for (const Case& c : cases) EXPECT_EQ(Video::egaColour(c.value), c.rgb) << int(c.value);
}

TEST(Video, GraphicsColoursGoThroughThePaletteAndModeSetResetsIt) {
  Video v;
  v.powerOn(kAdapterVga, kDisplayAnalogColour, kModeGraphics);
  EXPECT_EQ(v.colour(3), (Rgb{0, 0xAA, 0xAA}));
  v.setPalette(3, 8);
  EXPECT_EQ(v.colour(3), (Rgb{0, 0, 0x55}));
  EXPECT_TRUE(v.damage().palette);
  v.setMode(kModeGraphics);
  EXPECT_EQ(v.palette(3), 3);
}

TEST(Video, WritesMarkOnlyWhatChanged) {
  Video v;
  v.powerOn(kAdapterVga, kDisplayAnalogColour, kModeColourText);
  v.clearDamage();
  v.setCell(5, 2, Cell{' ', 7});  // unchanged
  EXPECT_FALSE(v.damage().any());
  v.setCell(5, 2, Cell{'A', 0x1F});
  // Cells are numbered row by row, 80 to a row, so this is bit 165.
  EXPECT_TRUE(v.damage().cells.test(2 * 80 + 5));
  EXPECT_EQ(v.damage().cells.count(), 1u);
}

TEST(Video, TeletypeWrapsAndScrollsInsideItsWindow) {
  Video v;
  v.powerOn(kAdapterVga, kDisplayAnalogColour, kModeColourText);
  v.setCell(0, 0, Cell{'B', 7});  // banner row outside the window
  v.setTextWindow(0, 7, 79, 24);
  // The window's rows 7 to 24 hold 18 lines. Seventeen line feeds bring the cursor to row 24 and
  // the last two scroll, which drops 'a' and 'b' and leaves the cursor on row 24 below the 's'.
  for (int line = 0; line < 19; ++line) {
    v.teletype(static_cast<uint8_t>('a' + line), 7);
    v.teletype('\r', 7);
    v.teletype('\n', 7);
  }
  EXPECT_EQ(v.cell(0, 0).ch, 'B');
  EXPECT_EQ(v.cell(0, 7).ch, 'c');  // two lines scrolled off the window's top
  EXPECT_EQ(v.cell(0, 23).ch, 's');
  EXPECT_EQ(v.cursorRow(), 24);
  v.setCursor(79, 10);
  v.teletype('x', 7);
  EXPECT_EQ(v.cursorColumn(), 0);
  EXPECT_EQ(v.cursorRow(), 11);
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

// Every mode set leaves the framebuffer blank, also after text modes in between.
TEST(Video, EveryModeSetClearsThePixels) {
  Video v;
  v.powerOn(kAdapterVga, kDisplayAnalogColour, kModeGraphics);
  v.setPixel(3, 4, 9);
  v.setPixel(639, 349, 16);  // colour 0 after masking
  v.setMode(kModeColourText);
  EXPECT_EQ(v.pixel(3, 4), 0);
  v.setMode(kModeGraphics);
  EXPECT_EQ(v.pixel(3, 4), 0);
  v.setPixel(10, 10, 15);
  v.setMode(kModeMonoText);
  v.setMode(kModeGraphics);
  EXPECT_EQ(v.pixel(10, 10), 0);
}

}  // namespace
}  // namespace pc
