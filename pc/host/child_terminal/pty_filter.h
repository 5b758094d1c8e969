#pragma once
// What a child writes to its terminal, made safe for the emulation (libvterm 0.1.4)
// before it gets there. That version crashes on a character it thinks has a negative
// width (a C1 control written as UTF-8, U+0080-U+009F) followed by erasing, crashes when
// a wide character is repeated (REP, CSI n b), and loops for ever on REP with nothing
// before it. So the filter
//   - drops C1 controls written as UTF-8, and passes only well-formed UTF-8 as text
//     (anything else becomes U+FFFD, as the emulation would show it anyway);
//   - carries out REP itself: the last character printed, written again n times (at most
//     a screenful), or nothing when no character came before;
//   - drops control sequences longer than any real one, and those with more parameters
//     than the emulation has room for (it writes past its array);
//   - keeps strings (OSC, DCS) from it: they would only set a title, which is not
//     shown, or ask for a reply, and the emulation mishandles them split between writes;
//   - passes escapes whole or not at all.
// Everything else passes unchanged and in order. Sequences may be split anywhere between
// calls: the state is carried over. A pure function of the bytes, fuzzed with the
// emulation behind it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::window {

class PtyFilter {
 public:
  // `repeatLimit`: the most characters one REP writes (the terminal's cells).
  explicit PtyFilter(int repeatLimit) : repeatLimit_(repeatLimit) {}

  // Appends the safe form of `bytes` to `out`. Bytes of a sequence not yet complete are
  // held back until it is.
  void pass(std::string_view bytes, std::string& out);

  // The longest control sequence passed on; a longer one is dropped whole.
  static constexpr size_t kSequenceLimit = 256;
  // The most parameters (and sub-parameters) a control sequence passed on has.
  static constexpr int kParameterLimit = 16;

 private:
  enum class State { Ground, Utf8, Escape, Csi, String, StringEscape };

  void ground(uint8_t byte, std::string& out);
  void utf8(uint8_t byte, std::string& out);
  void escape(uint8_t byte, std::string& out);
  void startEscape();
  void csi(uint8_t byte, std::string& out);
  void string(uint8_t byte);
  void stringEscape(uint8_t byte, std::string& out);
  // A control that acts even inside a sequence (C0 other than ESC, CAN and SUB).
  static bool executesInside(uint8_t byte);
  void printed(uint32_t codePoint, std::string& out);
  void finishCsi(uint8_t final, std::string& out);

  int repeatLimit_;
  State state_ = State::Ground;
  // A UTF-8 character being collected.
  uint32_t codePoint_ = 0;
  int needed_ = 0;
  uint32_t minimum_ = 0;
  // An escape or control sequence being collected (from its ESC), and whether it grew
  // too long.
  std::string sequence_;
  bool overlong_ = false;
  int separators_ = 0;
  // The last character printed (UTF-8), for REP; empty before the first.
  std::string last_;
};

}  // namespace pc::window
