// How an attribute shows: the monochrome adapter's rules and bit 7, shared by the
// terminal and the window; and the mouse's press latch that both hosts rely on.

#include "pc/host/text_look.h"

#include <gtest/gtest.h>

#include "pc/mouse.h"

namespace pc {
namespace {

TEST(TextLook, MonochromeAndColourRules) {
  struct Case {
    const char* name;
    uint8_t attr;
    bool mono, bright;
    TextLook look;
  };
  const Case cases[] = {
      {"mono normal", 0x07, true, true, {7, 0, false, false}},
      {"mono bright", 0x0F, true, true, {15, 0, false, false}},
      {"mono black on black hidden", 0x00, true, true, {0, 0, false, false}},
      {"mono hidden with intensity", 0x08, true, true, {0, 0, false, false}},
      {"mono inverse", 0x70, true, true, {0, 7, false, false}},
      {"mono inverse with intensity", 0x78, true, true, {0, 7, false, false}},
      {"mono bit 7 brightens the inverse", 0xF0, true, true, {0, 15, false, false}},
      {"mono bit 7 blinks without bright backgrounds", 0xF0, true, false, {0, 7, false, true}},
      {"mono black on cyan is normal text", 0x30, true, true, {7, 0, false, false}},
      {"mono black on bright cyan (a title)", 0xB0, true, true, {7, 0, false, false}},
      {"mono black on blue (a help line)", 0x10, true, true, {7, 0, false, false}},
      {"mono black on bright red", 0xC0, true, true, {7, 0, false, false}},
      {"mono underline", 0x01, true, true, {7, 0, true, false}},
      {"mono bright underline", 0x09, true, true, {15, 0, true, false}},
      {"mono underline on grey", 0x71, true, true, {7, 0, true, false}},
      {"mono colour becomes grey", 0x1C, true, true, {15, 0, false, false}},
      {"colour as given", 0x1E, false, true, {14, 1, false, false}},
      {"colour bright background", 0xC0, false, true, {0, 12, false, false}},
      {"colour blinking", 0xC0, false, false, {0, 4, false, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textLook(c.attr, c.mono, c.bright), c.look) << c.name;
  }
}

TEST(TextLook, EveryMonochromeAttributeIsGreyWhiteOrBlack) {
  for (int attr = 0; attr < 256; ++attr) {
    TextLook look = textLook(static_cast<uint8_t>(attr), true, true);
    for (int colour : {look.fg, look.bg}) {
      EXPECT_TRUE(colour == 0 || colour == 7 || colour == 15) << attr;
    }
    EXPECT_FALSE(look.blink) << attr;
    // Only black on black (with or without the intensity bit, and bit 7) hides text.
    bool hidden = (attr & 0x77) == 0;
    EXPECT_EQ(look.fg == look.bg, hidden) << attr;
  }
}

class MouseLatch : public ::testing::Test {
 protected:
  void SetUp() override { mouse().powerOn(true); }
};

TEST_F(MouseLatch, APressIsSeenOnceThoughReleasedBeforeTheProgramLooked) {
  Mouse& m = mouse();
  m.setButtons(kButtonLeft);
  m.setButtons(0);
  EXPECT_EQ(m.buttons(), kButtonLeft);
  EXPECT_EQ(m.buttons(), 0);
  EXPECT_EQ(m.takeReleases(0), 1);
  EXPECT_EQ(m.takeReleases(0), 0);
}

TEST_F(MouseLatch, HeldButtonsAndSeveralQuickClicks) {
  Mouse& m = mouse();
  m.setButtons(kButtonRight);
  EXPECT_EQ(m.buttons(), kButtonRight);
  EXPECT_EQ(m.buttons(), kButtonRight);  // still held
  // Two quick left clicks while the right button is held: one look sees the left
  // button, both releases count.
  m.setButtons(kButtonRight | kButtonLeft);
  m.setButtons(kButtonRight);
  m.setButtons(kButtonRight | kButtonLeft);
  m.setButtons(kButtonRight);
  EXPECT_EQ(m.buttons(), kButtonRight | kButtonLeft);
  EXPECT_EQ(m.buttons(), kButtonRight);
  EXPECT_EQ(m.takeReleases(0), 2);
  m.setButtons(0);
  EXPECT_EQ(m.buttons(), 0);
  EXPECT_EQ(m.takeReleases(1), 1);
  // Without a driver nothing shows, latched or not.
  m.powerOn(false);
  m.setButtons(kButtonLeft);
  m.setButtons(0);
  EXPECT_EQ(m.buttons(), 0);
}

}  // namespace
}  // namespace pc
