/*
 * Drives the shared keyboard and mouse objects directly, with no host. Both outlive a test, so
 * each test begins with powerOn.
 */
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace pc {
namespace {

TEST(Keyboard, BufferKeepsOrderAndDropsWhenFull) {
  Keyboard& k = keyboard();
  k.powerOn();
  for (int i = 0; i < Keyboard::kCapacity; ++i) EXPECT_TRUE(k.push({uint16_t('a' + i), false}));
  EXPECT_FALSE(k.push({'z', false}));
  EXPECT_EQ(k.take()->code, 'a');
  // The key taken above freed one place, so this push fits and must come out last, after the older
  // keys.
  EXPECT_TRUE(k.push({0x4800, true}));
  for (int i = 1; i < Keyboard::kCapacity; ++i) EXPECT_EQ(k.take()->code, 'a' + i);
  EXPECT_EQ(*k.take(), (KeyPress{0x4800, true}));
  EXPECT_FALSE(k.take().has_value());
}

TEST(Mouse, ReleasesAreCountedPerButtonAndPointerStartsHidden) {
  Mouse& m = mouse();
  m.powerOn(true);
  EXPECT_FALSE(m.visible());
  m.show();
  EXPECT_TRUE(m.visible());
  m.show();
  m.hide();
  EXPECT_FALSE(m.visible());
  m.setButtons(kButtonLeft | kButtonRight);
  // Left has gone from down to up, which counts one release for it; Right is still held and counts
  // at the next call.
  m.setButtons(kButtonRight);
  m.setButtons(0);
  m.setButtons(kButtonLeft);
  m.setButtons(0);
  EXPECT_EQ(m.takeReleases(0), 2);
  EXPECT_EQ(m.takeReleases(0), 0);
  EXPECT_EQ(m.takeReleases(1), 1);
  m.powerOn(false);
  m.setButtons(kButtonLeft);
  EXPECT_EQ(m.buttons(), 0);
}

}  // namespace
}  // namespace pc
