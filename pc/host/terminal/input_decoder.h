#pragma once
// Turns the bytes a terminal sends into keys (BIOS codes with their Shift flag),
// Ctrl-Break and mouse reports. A pure function of the bytes and the time they came:
// split reads are joined, a lone ESC becomes the ESC key once 50 ms pass without the
// rest of a sequence, and a sequence it does not know is swallowed whole. A notch of
// the mouse wheel types Up or Down.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/keyboard.h"

namespace pc::term {

struct InputEvent {
  enum class Kind : uint8_t { Key, Break, Mouse };
  Kind kind = Kind::Key;
  KeyPress key;     // Key
  int column = 0;   // Mouse: 0-based terminal cell
  int row = 0;
  int buttons = 0;  // Mouse: buttons held after this report (1 left, 2 right, 4 middle)

  static InputEvent keyEvent(KeyPress key) { return InputEvent{Kind::Key, key, 0, 0, 0}; }
  static InputEvent breakEvent() { return InputEvent{Kind::Break, {}, 0, 0, 0}; }
  static InputEvent mouseEvent(int column, int row, int buttons) {
    return InputEvent{Kind::Mouse, {}, column, row, buttons};
  }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class InputDecoder {
 public:
  // How long an ESC waits for the rest of a sequence.
  static constexpr uint64_t kEscapeMs = 50;

  std::vector<InputEvent> feed(std::span<const uint8_t> bytes, uint64_t nowMs);
  // Resolves a sequence left incomplete for kEscapeMs.
  std::vector<InputEvent> tick(uint64_t nowMs);
  // When tick() has something to resolve; empty while nothing is pending.
  std::optional<uint64_t> deadline() const;
  // Forget a half-read sequence and the mouse buttons (after a child program ran).
  void reset();
  // Bytes 0x80-0xFF are characters of an 8-bit locale (the code page 437 character
  // for each, or -1), not UTF-8.
  void setNarrowInput(const std::array<int16_t, 128>& table) { narrow_ = table; }

 private:
  enum class State : uint8_t { Ground, Escape, Csi, LinuxFunction, Ss3, X10, Utf8 };

  void byte(uint8_t b, std::vector<InputEvent>& out);
  void ground(uint8_t b, std::vector<InputEvent>& out);
  void escape(uint8_t b, std::vector<InputEvent>& out);
  void csi(uint8_t b, std::vector<InputEvent>& out);
  void ss3(uint8_t b, std::vector<InputEvent>& out);
  // One more parameter byte of a sequence; past the limit the sequence is dropped.
  void addParam(uint8_t b);
  void dispatchCsi(uint8_t final, std::vector<InputEvent>& out);
  void mouseReport(int code, int x, int y, bool release, bool sgr, std::vector<InputEvent>& out);
  void key(KeyPress key, std::vector<InputEvent>& out);
  void expire(std::vector<InputEvent>& out);
  void begin(State state);

  State state_ = State::Ground;
  uint64_t now_ = 0;       // time of the bytes being read
  uint64_t since_ = 0;     // when the pending sequence began
  int escapes_ = 0;        // ESC bytes before a sequence (2: Alt + sequence)
  bool alt_ = false;       // the sequence was prefixed by ESC (Alt)
  std::string params_;     // CSI parameter and intermediate bytes
  bool overflow_ = false;  // parameters too long to be anything we know
  uint8_t x10_[3] = {};
  int x10Count_ = 0;
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
  char32_t utf8Min_ = 0;  // smallest value of that length (no overlong forms)
  bool afterCr_ = false;  // an LF right after a CR is the same Enter
  int buttons_ = 0;       // mouse buttons held, as reported so far
  std::optional<std::array<int16_t, 128>> narrow_;
};

}  // namespace pc::term
