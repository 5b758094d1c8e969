/*
 * Keeps the pointer and button state that hosts report and programs poll, raising `changed` so
 * that the host knows to redraw.
 */
#include "pc/mouse.h"

#include "pc/host.h"

namespace pc {

Mouse& mouse() {
  static Mouse instance;
  return instance;
}

void Mouse::powerOn(bool present) {
  *this = Mouse{};
  present_ = present;
}

void Mouse::show() {
  // Stops at 0, so extra shows are not saved up, while two hides need two shows.
  if (counter_ < 0) ++counter_;
  changed = true;
}

void Mouse::hide() {
  --counter_;
  changed = true;
}

int Mouse::buttons() {
  host().idle();
  int seen = buttons_ | latched_;
  latched_ = 0;
  return present_ ? seen : 0;
}

int Mouse::takeReleases(int button) {
  if (button < 0 || button > 2) return 0;
  int count = releases_[button];
  releases_[button] = 0;
  return count;
}

void Mouse::moveTo(int x, int y) {
  if (x == x_ && y == y_) return;
  x_ = x;
  y_ = y;
  changed = true;
}

void Mouse::setButtons(int mask) {
  mask &= kButtonLeft | kButtonRight | kButtonMiddle;
  static constexpr int kBits[3] = {kButtonLeft, kButtonRight, kButtonMiddle};
  for (int i = 0; i < 3; ++i) {
    if ((buttons_ & kBits[i]) && !(mask & kBits[i])) ++releases_[i];
  }
  // A press and release between two polls, mask 1 then 0, still makes the next buttons() return 1
  // once when a mouse is present.
  latched_ |= mask & ~buttons_;
  if (mask != buttons_) changed = true;
  buttons_ = mask;
}

}  // namespace pc
