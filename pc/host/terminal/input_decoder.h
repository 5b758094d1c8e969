#pragma once
// Turns the bytes a terminal sends into keys (BIOS codes with their Shift flag),
// Ctrl-Break and mouse reports. A pure function of the bytes and the time they came:
// split reads are joined, a lone ESC becomes the ESC key once 50 ms pass without the
// rest of a sequence, and a sequence it does not know is swallowed whole. A notch of
// the mouse wheel types Up or Down. The terminal's answers to the host's questions
// (device attributes, graphics attributes, window sizes, picture protocol replies) come
// out as replies, never as keys; strings the terminal sends (APC, DCS, OSC) are
// swallowed whole.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/keyboard.h"

namespace pc::term {

// A terminal's answer to a question the host asked.
struct Reply {
  enum class Kind : uint8_t {
    None,
    Attributes,  // Primary Device Attributes, "CSI ? Ps ; ... c": `sixel` when 4 is listed
    Graphics,    // XTSMGRAPHICS, "CSI ? item ; status ; values S": values in a, b
    Window,      // "CSI code ; height ; width t": code 4 the text area, 6 a cell, in pixels
    Mode,        // DECRPM, "CSI ? mode ; state $ y": `item` the mode, `status` its state
    Kitty,       // the picture protocol's "APC G ... ; message ST": `ok` when it said OK
  };
  Kind kind = Kind::None;
  int item = 0, status = 0;  // Graphics: item and status; Window: code; Mode: mode, state
  int a = 0, b = 0;          // Graphics: the values; Window: height, width
  bool sixel = false, ok = false;
  friend bool operator==(const Reply&, const Reply&) = default;
};

struct InputEvent {
  enum class Kind : uint8_t { Key, Break, Mouse, Reply };
  Kind kind = Kind::Key;
  KeyPress key;    // Key
  int column = 0;  // Mouse: 0-based terminal cell, or pixel with `pixels`
  int row = 0;
  int buttons = 0;      // Mouse: buttons held after this report (1 left, 2 right, 4 middle)
  bool pixels = false;  // Mouse: column and row are pixels of the terminal's text area
  Reply reply;          // Reply

  static InputEvent keyEvent(KeyPress key) {
    return InputEvent{Kind::Key, key, 0, 0, 0, false, {}};
  }
  static InputEvent breakEvent() { return InputEvent{Kind::Break, {}, 0, 0, 0, false, {}}; }
  static InputEvent mouseEvent(int column, int row, int buttons, bool pixels = false) {
    return InputEvent{Kind::Mouse, {}, column, row, buttons, pixels, {}};
  }
  static InputEvent replyEvent(const Reply& reply) {
    return InputEvent{Kind::Reply, {}, 0, 0, 0, false, reply};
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
  // SGR mouse reports give pixels of the text area (the terminal was asked for ?1016).
  void setPixelMouse(bool on) { pixelMouse_ = on; }

 private:
  // clang-format off
  enum class State : uint8_t {
    Ground, Escape, Csi, LinuxFunction, Ss3, X10, Utf8,
    String,        // APC, DCS or OSC: to ST or BEL
    StringEscape,  // an ESC inside one: ST when a backslash follows
  };
  // clang-format on

  void byte(uint8_t b, std::vector<InputEvent>& out);
  void ground(uint8_t b, std::vector<InputEvent>& out);
  void escape(uint8_t b, std::vector<InputEvent>& out);
  void csi(uint8_t b, std::vector<InputEvent>& out);
  void ss3(uint8_t b, std::vector<InputEvent>& out);
  // One more parameter byte of a sequence; past the limit the sequence is dropped.
  void addParam(uint8_t b);
  void dispatchCsi(uint8_t final, std::vector<InputEvent>& out);
  bool dispatchReply(uint8_t final, std::vector<InputEvent>& out);
  void string(uint8_t b, std::vector<InputEvent>& out);
  void endString(std::vector<InputEvent>& out);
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
  bool pixelMouse_ = false;
  char introducer_ = 0;  // String: '_' APC, 'P' DCS, ']' OSC
  std::string string_;   // String: the first bytes, enough to know a reply
};

}  // namespace pc::term
