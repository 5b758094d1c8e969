#pragma once
// The BIOS keyboard buffer. A key is a 16-bit code: the character code for an ordinary
// key, the scan code times 256 for an extended key (Up 0x4800, F1 0x3B00, Alt+F7
// 0x6E00, Shift-TAB 0x0F00). Each key carries the Shift state it was typed with, since
// terminals report modifiers per key; the window host also keeps the live Shift state.
// Ctrl-Break (Ctrl-C in a terminal) sets a flag instead of entering the buffer.

#include <array>
#include <cstdint>
#include <optional>

namespace pc {

// Media keys, which the PC keyboards of the time did not have: codes of their own above
// every extended code a BIOS gives (its highest is 0xA600), so no program mistakes them
// for another key. Only the window host reports them.
inline constexpr uint16_t kKeyPlayPause = 0xE000;
inline constexpr uint16_t kKeyStopMedia = 0xE100;
inline constexpr uint16_t kKeyNextTrack = 0xE200;
inline constexpr uint16_t kKeyPreviousTrack = 0xE300;

struct KeyPress {
  uint16_t code = 0;
  bool shift = false;
  friend bool operator==(KeyPress, KeyPress) = default;
};

class Keyboard {
 public:
  static constexpr int kCapacity = 15;  // as the BIOS buffer: 16 slots, one kept free

  void powerOn();

  // Hosts: add a key; false (the key is dropped) when the buffer is full.
  bool push(KeyPress key);
  void setShiftHeld(bool held) { shiftHeld_ = held; }
  void signalBreak() { breakPending_ = true; }

  // Programs. Testing an empty buffer gives the host a chance to collect input.
  bool waiting();
  std::optional<KeyPress> take();  // the next key, if one is waiting
  KeyPress read();                 // waits for the next key
  void flush();
  bool shiftHeld() const { return shiftHeld_; }
  bool breakPending() const { return breakPending_; }
  bool takeBreak();  // true once per Ctrl-Break

  int count() const { return count_; }

 private:
  std::array<KeyPress, kCapacity> keys_{};
  int head_ = 0, count_ = 0;
  bool shiftHeld_ = false;
  bool breakPending_ = false;
};

Keyboard& keyboard();

}  // namespace pc
