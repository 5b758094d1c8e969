#include "pc/host/child_terminal/pty_filter.h"

#include <algorithm>

namespace pc::window {

namespace {

constexpr uint8_t kEsc = 0x1B, kBel = 0x07, kCan = 0x18, kSub = 0x1A, kDel = 0x7F;
constexpr uint32_t kReplacement = 0xFFFD;

void appendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool aborts(uint8_t byte) { return byte == kCan || byte == kSub; }

}  // namespace

bool PtyFilter::executesInside(uint8_t byte) {
  return byte < 0x20 && byte != kEsc && !aborts(byte);
}

void PtyFilter::pass(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::Ground: ground(byte, out); break;
      case State::Utf8: utf8(byte, out); break;
      case State::Escape: escape(byte, out); break;
      case State::Csi: csi(byte, out); break;
      case State::String: string(byte); break;
      case State::StringEscape: stringEscape(byte, out); break;
    }
  }
}

void PtyFilter::startEscape() {
  sequence_ = "\x1b";
  state_ = State::Escape;
}

void PtyFilter::printed(uint32_t codePoint, std::string& out) {
  last_.clear();
  appendUtf8(codePoint, last_);
  out += last_;
}

void PtyFilter::ground(uint8_t byte, std::string& out) {
  if (byte == kEsc) {
    startEscape();
  } else if (byte < 0x20 || byte == kDel) {
    out += static_cast<char>(byte);
  } else if (byte < 0x80) {
    printed(byte, out);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    // The lead byte of a character of 2, 3 or 4 bytes.
    needed_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    minimum_ = needed_ == 1 ? 0x80 : needed_ == 2 ? 0x800 : 0x10000;
    codePoint_ = byte & (0x3F >> needed_);
    state_ = State::Utf8;
  } else {
    printed(kReplacement, out);
  }
}

void PtyFilter::utf8(uint8_t byte, std::string& out) {
  if ((byte & 0xC0) != 0x80) {
    // Cut short: what came is one bad character, and this byte starts afresh.
    state_ = State::Ground;
    printed(kReplacement, out);
    ground(byte, out);
    return;
  }
  codePoint_ = codePoint_ << 6 | (byte & 0x3F);
  if (--needed_ > 0) return;
  state_ = State::Ground;
  uint32_t cp = codePoint_;
  if (cp >= 0x80 && cp < 0xA0) return;  // a C1 control: nothing a UTF-8 terminal shows
  bool valid = cp >= minimum_ && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  printed(valid ? cp : kReplacement, out);
}

void PtyFilter::escape(uint8_t byte, std::string& out) {
  // An escape is passed on whole or not at all, so that the emulation is never left
  // inside one that the filter has given up. After intermediates the emulation still
  // starts a control sequence or a string at '[', ']' or 'P' (the intermediates then
  // mean nothing).
  if (byte == '[') {
    sequence_ = "\x1b[";
    overlong_ = false;
    separators_ = 0;
    state_ = State::Csi;
  } else if (byte == ']' || byte == 'P') {
    // An operating system command or a device control string, up to ST or BEL: kept
    // from the emulation whole. It would only set a title, which is not shown, or ask
    // for a reply; and the emulation mishandles such strings split between writes.
    state_ = State::String;
  } else if (byte == kEsc) {
    sequence_ = "\x1b";  // a new escape in place of the first
  } else if (aborts(byte)) {
    state_ = State::Ground;
  } else if (executesInside(byte)) {
    out += static_cast<char>(byte);
  } else if (byte >= 0x20 && byte < 0x30) {
    if (sequence_.size() < kSequenceLimit) sequence_ += static_cast<char>(byte);
  } else if (byte >= 0x30 && byte < kDel) {
    if (sequence_.size() < kSequenceLimit) {
      out += sequence_;
      out += static_cast<char>(byte);
    }
    state_ = State::Ground;
  }
  // DEL and bytes beyond ASCII are ignored inside an escape, as the emulation ignores
  // them.
}

void PtyFilter::csi(uint8_t byte, std::string& out) {
  if (byte >= 0x20 && byte < 0x40) {
    if ((byte == ';' || byte == ':') && ++separators_ >= kParameterLimit) overlong_ = true;
    if (sequence_.size() < kSequenceLimit) {
      sequence_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
  } else if (byte >= 0x40 && byte < kDel) {
    state_ = State::Ground;
    finishCsi(byte, out);
  } else if (byte == kEsc) {
    startEscape();
  } else if (aborts(byte)) {
    state_ = State::Ground;
  } else if (executesInside(byte)) {
    out += static_cast<char>(byte);
  } else if (byte >= 0x80) {
    state_ = State::Ground;
    ground(byte, out);
  }
}

void PtyFilter::finishCsi(uint8_t final, std::string& out) {
  if (overlong_) return;
  if (final != 'b') {
    out += sequence_;
    out += static_cast<char>(final);
    return;
  }
  // REP: only the plain form (digits alone) means anything.
  std::string_view parameters = std::string_view(sequence_).substr(2);
  if (last_.empty() || !std::all_of(parameters.begin(), parameters.end(),
                                    [](char c) { return c >= '0' && c <= '9'; })) {
    return;
  }
  int count = 0;
  for (char c : parameters) count = std::min(count * 10 + (c - '0'), repeatLimit_);
  count = std::clamp(count, 1, std::max(repeatLimit_, 1));
  for (int i = 0; i < count; ++i) out += last_;
}

void PtyFilter::string(uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::StringEscape;
  } else if (byte == kBel || aborts(byte)) {
    state_ = State::Ground;
  }
}

void PtyFilter::stringEscape(uint8_t byte, std::string& out) {
  if (byte == '\\') {
    state_ = State::Ground;  // ST: the string's end
  } else {
    // Any other escape ends the string and counts as itself.
    startEscape();
    escape(byte, out);
  }
}

}  // namespace pc::window
