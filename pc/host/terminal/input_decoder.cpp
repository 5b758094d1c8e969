/*
 * Runs a state machine over the bytes from the terminal and appends the key, break, mouse and
 * reply events they make to a list, in order of arrival. feed() passes the bytes singly to byte(),
 * which hands them to the code for the current state; escape(), csi() and ss3() gather a sequence,
 * and the dispatch methods turn it into events. The state lives in the object between calls, so a
 * sequence may be split over several reads. A pending one is timed from its first byte, so tick()
 * must be called once deadline() has passed, on the same clock as feed().
 */
#include "pc/host/terminal/input_decoder.h"

#include <algorithm>

#include "pc/cp437.h"
#include "pc/host/terminal/bios_keys.h"
#include "pc/mouse.h"

namespace pc::term {

namespace {

constexpr size_t kMaxParams = 32;
// What is kept of a terminal's string: enough to tell a picture protocol reply.
constexpr size_t kMaxString = 64;

struct Params {
  char marker = 0;  // private marker: < = > ?
  bool intermediates = false;
  std::vector<int> values;  // -1 where a parameter was left out

  // A parameter left out and one past the end both give the fallback, but a written 0 stays 0: for
  // ";5" the values are -1 and 5, so at(0, 1) is 1 and at(1, 1) is 5.
  int at(size_t i, int fallback) const {
    return i < values.size() && values[i] >= 0 ? values[i] : fallback;
  }
};

Params parse(const std::string& text) {
  Params p;
  size_t i = 0;
  if (!text.empty() && std::string_view("<=>?").find(text[0]) != std::string_view::npos) {
    p.marker = text[0];
    i = 1;
  }
  int value = -1;
  bool sub = false;  // inside a ':' sub-parameter, which is ignored
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      // The cap keeps the next multiplication inside an int: at most 99999 * 10 + 9.
      if (!sub) value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 99999);
    } else if (c == ';') {
      p.values.push_back(value);
      value = -1;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= 0x20 && c <= 0x2F) {
      p.intermediates = true;
    } else {
      p.intermediates = true;  // a marker in the middle: nothing we know
    }
  }
  // The last parameter has no ';' after it. Pushing it even for empty text means values is never
  // empty, which ss3() relies on when it calls back().
  p.values.push_back(value);
  return p;
}

std::optional<NamedKey> letterKey(uint8_t final) {
  // clang-format off
  switch (final) {
    case 'A': return NamedKey::Up;
    case 'B': return NamedKey::Down;
    case 'C': return NamedKey::Right;
    case 'D': return NamedKey::Left;
    case 'H': return NamedKey::Home;
    case 'F': return NamedKey::End;
    case 'E': case 'G': return NamedKey::Centre;
    case 'P': return NamedKey::F1;
    case 'Q': return NamedKey::F2;
    case 'R': return NamedKey::F3;
    case 'S': return NamedKey::F4;
    default: return std::nullopt;
  }
  // clang-format on
}

// "CSI n ~" numbers; `shifted` is set for the rxvt and Linux console Shift-F keys.
std::optional<NamedKey> tildeKey(int n, bool& shifted) {
  shifted = false;
  // clang-format off
  switch (n) {
    case 1: case 7: return NamedKey::Home;
    case 2: return NamedKey::Insert;
    case 3: return NamedKey::Delete;
    case 4: case 8: return NamedKey::End;
    case 5: return NamedKey::PageUp;
    case 6: return NamedKey::PageDown;
    case 11: return NamedKey::F1;
    case 12: return NamedKey::F2;
    case 13: return NamedKey::F3;
    case 14: return NamedKey::F4;
    case 15: return NamedKey::F5;
    case 17: return NamedKey::F6;
    case 18: return NamedKey::F7;
    case 19: return NamedKey::F8;
    case 20: return NamedKey::F9;
    case 21: return NamedKey::F10;
    case 23: return NamedKey::F11;
    case 24: return NamedKey::F12;
    default: break;
  }
  // clang-format on
  shifted = true;
  // Here 25 means Shift with F3, and so on. The flag stays true when no number matches, so callers
  // must look at the result first.
  switch (n) {
    case 25: return NamedKey::F3;
    case 26: return NamedKey::F4;
    case 28: return NamedKey::F5;
    case 29: return NamedKey::F6;
    case 31: return NamedKey::F7;
    case 32: return NamedKey::F8;
    case 33: return NamedKey::F9;
    case 34: return NamedKey::F10;
    default: return std::nullopt;
  }
}

// Keypad keys in application mode, "SS3 j" to "SS3 y".
std::optional<uint8_t> keypadChar(uint8_t final) {
  if (final >= 'p' && final <= 'y') return static_cast<uint8_t>('0' + (final - 'p'));
  switch (final) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'M': return 13;
    case 'X': return '=';
    default: return std::nullopt;
  }
}

// The parameter is one more than a bit mask of modifiers: 6 gives 5, two bits set. 0, 1 and a
// left-out -1 mean none.
int modsOf(int param) { return param > 1 ? (param - 1) & 15 : 0; }

}  // namespace

std::vector<InputEvent> InputDecoder::feed(std::span<const uint8_t> bytes, uint64_t nowMs) {
  std::vector<InputEvent> out;
  // This must come before the new bytes are read, or a lone ESC would join with them. With an ESC
  // at 1000 ms, a '[' at 1050 ms gives the ESC key and then a plain '['.
  if (state_ != State::Ground && nowMs >= since_ + kEscapeMs) expire(out);
  now_ = nowMs;
  for (uint8_t b : bytes) byte(b, out);
  return out;
}

std::vector<InputEvent> InputDecoder::tick(uint64_t nowMs) {
  std::vector<InputEvent> out;
  if (state_ != State::Ground && nowMs >= since_ + kEscapeMs) expire(out);
  return out;
}

std::optional<uint64_t> InputDecoder::deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return since_ + kEscapeMs;
}

void InputDecoder::reset() {
  state_ = State::Ground;
  afterCr_ = false;
  buttons_ = 0;
}

void InputDecoder::key(KeyPress key, std::vector<InputEvent>& out) {
  out.push_back(InputEvent::keyEvent(key));
}

// since_ is left alone, so the 50 ms still count from the ESC and not from the introducer.
void InputDecoder::begin(State state) {
  state_ = state;
  params_.clear();
  overflow_ = false;
}

void InputDecoder::expire(std::vector<InputEvent>& out) {
  State state = state_;
  state_ = State::Ground;
  switch (state) {
    case State::Escape:
      for (int i = 0; i < escapes_; ++i) key(KeyPress{27, false}, out);
      break;
    case State::Csi:
    case State::Ss3:
      // "ESC [" or "ESC O" and nothing more: Alt with that key.
      if (params_.empty() && !overflow_) {
        if (alt_) key(KeyPress{27, false}, out);
        if (auto k = typedKey(state == State::Csi ? '[' : 'O', kModAlt)) key(*k, out);
      }
      break;
    case State::String:
      // "ESC P", "ESC ]" or "ESC _" and nothing more: Alt with that key.
      if (string_.empty()) {
        if (auto k = typedKey(static_cast<uint8_t>(introducer_), kModAlt)) key(*k, out);
      }
      break;
    default:  // a half sequence, string or character: swallowed
      break;
  }
}

void InputDecoder::byte(uint8_t b, std::vector<InputEvent>& out) {
  switch (state_) {
    case State::Ground: ground(b, out); break;
    case State::Escape: escape(b, out); break;
    case State::Csi: csi(b, out); break;
    case State::Ss3: ss3(b, out); break;
    case State::String:
    case State::StringEscape: string(b, out); break;
    case State::LinuxFunction:
      state_ = State::Ground;
      // "ESC [ [ A" to "E" are F1 to F5 on the Linux console. The sum needs those keys to follow
      // one another in NamedKey: 'C' gives F1 + 2, F3.
      if (b >= 'A' && b <= 'E') {
        key(namedKey(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (b - 'A')),
                     alt_ ? kModAlt : 0),
            out);
      } else if (b < 0x20 || b >= 0x7F) {
        ground(b, out);
      }
      break;
    case State::X10:
      x10_[x10Count_++] = b;
      if (x10Count_ == 3) {
        state_ = State::Ground;
        int code = x10_[0] - 32;
        // The button code is sent plus 32 and the coordinates, counted from 1, plus 32 as well:
        // bytes 32, 43, 38 are the left button at column 10, row 5. Button value 3 means release
        // in this format.
        mouseReport(code, x10_[1] - 33, x10_[2] - 33, (code & 3) == 3, false, out);
      }
      break;
    case State::Utf8:
      if ((b & 0xC0) != 0x80) {  // broken character: dropped, the byte read anew
        state_ = State::Ground;
        ground(b, out);
        break;
      }
      utf8_ = (utf8_ << 6) | (b & 0x3F);
      if (--utf8Left_ == 0) {
        state_ = State::Ground;
        // Overlong forms, surrogates and values past the Unicode range are dropped: E0 80 80
        // decodes to 0, below the minimum of 0x800 for three bytes.
        bool valid = utf8_ >= utf8Min_ && utf8_ <= 0x10FFFF && (utf8_ < 0xD800 || utf8_ > 0xDFFF);
        int code = valid ? unicodeToCp437(utf8_) : -1;
        if (code > 0) key(KeyPress{static_cast<uint16_t>(code), false}, out);
      }
      break;
  }
}

void InputDecoder::ground(uint8_t b, std::vector<InputEvent>& out) {
  // The flag is renewed with each byte read here, so it covers just the next one: CR LF is one
  // Enter, CR LF LF two, also when CR and LF come in different reads.
  bool afterCr = afterCr_;
  afterCr_ = b == '\r';
  switch (b) {
    case 3: out.push_back(InputEvent::breakEvent()); return;
    case 27:
      state_ = State::Escape;
      escapes_ = 1;
      since_ = now_;
      return;
    case '\n':
      if (!afterCr) key(KeyPress{13, false}, out);
      return;
    case '\r': key(KeyPress{13, false}, out); return;
    case 8:
    case 127: key(KeyPress{8, false}, out); return;
    case 0: key(KeyPress{0x0300, false}, out); return;
    default: break;
  }
  if (b < 0x80) {
    key(KeyPress{b, false}, out);
    return;
  }
  if (narrow_) {
    int code = (*narrow_)[b - 0x80];
    if (code > 0) key(KeyPress{static_cast<uint16_t>(code), false}, out);
    return;
  }
  // The lead byte of a UTF-8 character; anything else is dropped.
  if (b >= 0xC2 && b <= 0xDF) {
    utf8_ = b & 0x1F, utf8Left_ = 1, utf8Min_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8_ = b & 0x0F, utf8Left_ = 2, utf8Min_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8_ = b & 0x07, utf8Left_ = 3, utf8Min_ = 0x10000;
  } else {
    // C0 and C1 could start only overlong forms, and F5 upwards lies past the Unicode range, so
    // neither counts as a lead byte.
    return;
  }
  state_ = State::Utf8;
  since_ = now_;
}

void InputDecoder::escape(uint8_t b, std::vector<InputEvent>& out) {
  if (b == '[' || b == 'O') {
    alt_ = escapes_ == 2;
    begin(b == '[' ? State::Csi : State::Ss3);
    return;
  }
  if (b == 27) {
    // A third ESC pushes the oldest out as a key and leaves two pending, so however many come, the
    // last can still start a sequence.
    if (escapes_ == 2) key(KeyPress{27, false}, out);
    escapes_ = 2;
    return;
  }
  if ((b == '_' || b == 'P' || b == ']') && escapes_ == 1) {
    state_ = State::String;
    introducer_ = static_cast<char>(b);
    string_.clear();
    return;
  }
  if (escapes_ == 2) key(KeyPress{27, false}, out);
  // Set before ground() is called, which may itself start a UTF-8 character and change the state
  // again.
  state_ = State::Ground;
  if (auto k = typedKey(b, kModAlt)) {
    key(*k, out);
  } else {
    key(KeyPress{27, false}, out);
    ground(b, out);
  }
}

void InputDecoder::csi(uint8_t b, std::vector<InputEvent>& out) {
  // '[' and 'M' have these meanings right after the introducer; after parameters, 'M' is a final
  // byte, as in an SGR mouse report.
  if (params_.empty() && !overflow_) {
    if (b == '[') {
      state_ = State::LinuxFunction;
      return;
    }
    if (b == 'M') {
      state_ = State::X10;
      x10Count_ = 0;
      return;
    }
  }
  if (b >= 0x20 && b <= 0x3F) {
    // rxvt ends Shift-modified keys with '$', which is otherwise an intermediate byte.
    bool digits = !params_.empty() && std::all_of(params_.begin(), params_.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; });
    // "CSI 2 $" ends here as Shift with Insert, while in the reply "CSI ? 1016 ; 2 $ y" the '?'
    // and ';' keep '$' a stored byte, so the sequence runs on to 'y'.
    if (b == '$' && digits && !overflow_) {
      state_ = State::Ground;
      dispatchCsi(b, out);
      return;
    }
    addParam(b);
    return;
  }
  state_ = State::Ground;
  if (b >= 0x40 && b <= 0x7E) {
    if (!overflow_) dispatchCsi(b, out);
    return;
  }
  ground(b, out);  // a control byte breaks the sequence off
}

// The body of a terminal's string. Its first byte must be one a reply starts with (G for
// the picture protocol's APC, a digit or one of "!$+=>|" for DCS and OSC): otherwise the
// introducer was Alt with a key, and the byte is read anew.
void InputDecoder::string(uint8_t b, std::vector<InputEvent>& out) {
  if (state_ == State::StringEscape) {
    if (b == '\\') {
      state_ = State::Ground;
      endString(out);
      return;
    }
    state_ = State::String;  // an ESC alone inside a string means nothing
  }
  if (string_.empty()) {
    bool fits = introducer_ == '_' ? b == 'G'
                                   : (b >= '0' && b <= '9') ||
                                         std::string_view("!$+=>|").find(static_cast<char>(b)) !=
                                             std::string_view::npos;
    // "ESC P x" becomes Alt with P, then x. An ESC does not fit either, so ground() starts a new
    // sequence with it.
    if (!fits) {
      state_ = State::Ground;
      if (auto k = typedKey(static_cast<uint8_t>(introducer_), kModAlt)) key(*k, out);
      ground(b, out);
      return;
    }
  }
  switch (b) {
    case 27: state_ = State::StringEscape; return;
    case 7:  // BEL ends an OSC
      state_ = State::Ground;
      endString(out);
      return;
    case 0x18:
    case 0x1A:  // CAN and SUB cancel
      state_ = State::Ground;
      return;
    default:
      // Past the limit bytes are dropped but the state stays, so the rest of a long string is not
      // typed out as keys.
      if (string_.size() < kMaxString) string_ += static_cast<char>(b);
      return;
  }
}

// A picture protocol reply: "G key=value,... ; message".
void InputDecoder::endString(std::vector<InputEvent>& out) {
  if (introducer_ != '_' || string_.empty() || string_[0] != 'G') return;
  Reply r;
  r.kind = Reply::Kind::Kitty;
  size_t semicolon = string_.find(';');
  // The message has to start with OK, as in "Gi=1;OK". An empty message is compared from the very
  // end of the string, which compare() allows, and gives false.
  r.ok = semicolon != std::string::npos && string_.compare(semicolon + 1, 2, "OK") == 0;
  out.push_back(InputEvent::replyEvent(r));
}

void InputDecoder::addParam(uint8_t b) {
  if (params_.size() < kMaxParams) {
    params_ += static_cast<char>(b);
  } else {
    overflow_ = true;
  }
}

void InputDecoder::ss3(uint8_t b, std::vector<InputEvent>& out) {
  if (b >= 0x30 && b <= 0x3F) {
    addParam(b);
    return;
  }
  state_ = State::Ground;
  if (b < 0x40 || b > 0x7E) {
    ground(b, out);
    return;
  }
  if (overflow_) return;
  Params p = parse(params_);
  // The modifier may stand alone or last: "ESC O 5 P" and "ESC O 1 ; 5 P" both give F1 with mask
  // 4.
  int mods = modsOf(p.values.back()) | (alt_ ? kModAlt : 0);
  if (auto named = letterKey(b)) {
    key(namedKey(*named, mods), out);
  } else if (b >= 'a' && b <= 'd') {  // rxvt: Ctrl with the arrows
    static constexpr NamedKey kArrows[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right,
                                           NamedKey::Left};
    key(namedKey(kArrows[b - 'a'], mods | kModCtrl), out);
  } else if (auto ch = keypadChar(b)) {
    if (auto k = typedKey(*ch, mods)) key(*k, out);
  }
}

// Answers to the host's questions; true when the sequence was one.
bool InputDecoder::dispatchReply(uint8_t final, std::vector<InputEvent>& out) {
  Params p = parse(params_);
  Reply r;
  if (p.marker == '?' && final == 'c' && !p.intermediates) {
    r.kind = Reply::Kind::Attributes;
    r.item = p.at(0, 0);
    // Starts at 1 because the first value is the terminal's class and not a feature: "CSI ? 62 ; 4
    // c" reports sixel, "CSI ? 4 c" does not.
    for (size_t i = 1; i < p.values.size(); ++i) r.sixel = r.sixel || p.values[i] == 4;
  } else if (p.marker == '?' && final == 'S' && !p.intermediates) {
    r.kind = Reply::Kind::Graphics;
    r.item = p.at(0, 0);
    r.status = p.at(1, 0);
    r.a = p.at(2, 0);
    r.b = p.at(3, 0);
  } else if (p.marker == '?' && final == 'y' && params_.ends_with('$')) {
    // parse() counts the '$' as an intermediate, so this branch tests the raw text instead. "CSI ?
    // 1016 ; 2 $ y" gives item 1016, status 2.
    r.kind = Reply::Kind::Mode;
    r.item = p.at(0, 0);
    r.status = p.at(1, 0);
  } else if (!p.marker && !p.intermediates && final == 't' && p.values.size() == 3) {
    r.kind = Reply::Kind::Window;
    r.item = p.at(0, 0);
    r.a = p.at(1, 0);
    r.b = p.at(2, 0);
  } else {
    return false;
  }
  out.push_back(InputEvent::replyEvent(r));
  return true;
}

void InputDecoder::dispatchCsi(uint8_t final, std::vector<InputEvent>& out) {
  if (dispatchReply(final, out)) return;
  Params p = parse(params_);
  if (p.marker == '<') {
    if ((final == 'M' || final == 'm') && p.values.size() == 3 && !p.intermediates) {
      // SGR counts from 1: "CSI < 0 ; 11 ; 6 M" is the left button at column 10, row 5. A small
      // 'm' is a release.
      mouseReport(p.at(0, 0), p.at(1, 1) - 1, p.at(2, 1) - 1, final == 'm', true, out);
    }
    return;
  }
  if (p.marker || p.intermediates) return;
  // The modifier is the second parameter and means none when left out: "CSI 1 ; 5 A" is Up with
  // mask 4, "CSI A" plain Up.
  int mods = modsOf(p.at(1, 1)) | (alt_ ? kModAlt : 0);
  if (final == 'Z') {
    key(KeyPress{0x0F00, true}, out);
    return;
  }
  if (auto named = letterKey(final)) {
    key(namedKey(*named, mods), out);
    return;
  }
  switch (final) {
    case 'a':
    case 'b':
    case 'c':
    case 'd': {  // rxvt: Shift with the arrows
      static constexpr NamedKey kArrows[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right,
                                             NamedKey::Left};
      key(namedKey(kArrows[final - 'a'], mods | kModShift), out);
      return;
    }
    case 'u':  // "CSI code;mods u"
      // Capping before the cast stops a large code from wrapping into a valid one: 321 would
      // become 65, 'A'. The test below then drops 128 and up.
      if (auto k = typedKey(static_cast<uint8_t>(std::min(p.at(0, 0), 255)), mods)) {
        if (p.at(0, 0) < 128) key(*k, out);
      }
      return;
    case '~':
    case '$':
    case '^':
    case '@': {
      if (final == '$') mods |= kModShift;
      if (final == '^') mods |= kModCtrl;
      if (final == '@') mods |= kModCtrl | kModShift;
      int n = p.at(0, 0);
      // "CSI 27 ; 5 ; 9 ~" carries the modifier second and the character third: mask 4 with Tab.
      if (n == 27 && final == '~' && p.values.size() >= 3) {  // modifyOtherKeys
        int code = p.at(2, 0);
        if (code < 128) {
          if (auto k = typedKey(static_cast<uint8_t>(code), mods)) key(*k, out);
        }
        return;
      }
      bool shifted = false;
      if (auto named = tildeKey(n, shifted)) {
        key(namedKey(*named, mods | (shifted ? kModShift : 0)), out);
      }
      return;
    }
    default: return;  // unknown: swallowed
  }
}

// In code the low two bits pick the button, 32 marks motion, 64 the wheel and 128 extra buttons. A
// report names one button, while the event carries the whole set held, so buttons_ must be brought
// up to date before the event is made.
void InputDecoder::mouseReport(int code, int x, int y, bool release, bool sgr,
                               std::vector<InputEvent>& out) {
  if ((code & (64 | 128)) == 64) {
    // The wheel: a notch up or down types Up or Down; sideways does nothing.
    if (!release && (code & 3) < 2) {
      key(namedKey((code & 3) == 0 ? NamedKey::Up : NamedKey::Down, 0), out);
    }
    return;
  }
  if (code & 128) return;  // extra buttons: nothing on a PC mouse
  bool pixels = sgr && pixelMouse_;
  // The terminal numbers the buttons left, middle, right; 3 is none, hence the 0.
  static constexpr int kBits[4] = {kButtonLeft, kButtonMiddle, kButtonRight, 0};
  int bit = kBits[code & 3];
  bool motion = code & 32;
  if (release) {
    // X10 does not say which button went up.
    buttons_ = (sgr && bit) ? buttons_ & ~bit : 0;
  } else if (motion) {
    buttons_ = bit ? buttons_ | bit : 0;  // motion with no button: any release was lost
  } else if (bit) {
    if (buttons_ & bit) {  // pressed again: the release went missing
      // This event without the button lets the one at the end show up as a new press.
      out.push_back(
          InputEvent::mouseEvent(std::max(x, 0), std::max(y, 0), buttons_ & ~bit, pixels));
    }
    buttons_ |= bit;
  }
  // A coordinate of 0 in an SGR report arrives here as -1 and is raised to 0.
  out.push_back(InputEvent::mouseEvent(std::max(x, 0), std::max(y, 0), buttons_, pixels));
}

}  // namespace pc::term
