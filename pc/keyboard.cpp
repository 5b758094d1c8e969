/*
 * Queues keys in a ring that hosts fill and programs drain; finding it empty runs the host's
 * idle() so that input can arrive.
 */
#include "pc/keyboard.h"

#include "pc/host.h"

namespace pc {

Keyboard& keyboard() {
  static Keyboard instance;
  return instance;
}

void Keyboard::powerOn() { *this = Keyboard{}; }

bool Keyboard::push(KeyPress key) {
  if (count_ == kCapacity) return false;
  // Wraps past the end: with head 14 and 2 keys queued, the new key goes to slot 1.
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

bool Keyboard::waiting() {
  if (count_ == 0) host().idle();
  return count_ > 0;
}

std::optional<KeyPress> Keyboard::take() {
  if (!waiting()) return std::nullopt;
  KeyPress key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

KeyPress Keyboard::read() {
  for (;;) {
    if (auto key = take()) return *key;
  }
}

// Leaves the Shift state and a pending break untouched.
void Keyboard::flush() {
  head_ = 0;
  count_ = 0;
}

bool Keyboard::takeBreak() {
  bool pending = breakPending_;
  breakPending_ = false;
  return pending;
}

}  // namespace pc
