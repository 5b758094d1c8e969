#pragma once
// Where a host writes the keys the user types: the PC's own keyboard, or a program that
// is shown in the host's place (an attached child, over its channel). The host picks the
// sink with the screen it shows, so a key never passes through a keyboard it is not
// meant for.

#include "pc/keyboard.h"

namespace pc {

class KeySink {
 public:
  virtual ~KeySink() = default;
  virtual void push(KeyPress key) = 0;
  virtual void setShiftHeld(bool held) = 0;
  virtual bool shiftHeld() const = 0;
  virtual void signalBreak() = 0;
};

// The stand-in PC's own keyboard.
class OwnKeyboard final : public KeySink {
 public:
  void push(KeyPress key) override { keyboard().push(key); }
  void setShiftHeld(bool held) override { keyboard().setShiftHeld(held); }
  bool shiftHeld() const override { return keyboard().shiftHeld(); }
  void signalBreak() override { keyboard().signalBreak(); }
};

}  // namespace pc
