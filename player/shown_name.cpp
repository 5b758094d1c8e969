/*
 * Turns the raw bytes of a file name into text for a terminal, for the screen or for a DOS name
 * lookup. The three functions walk the name one UTF-8 sequence at a time with utf8SequenceLength
 * and differ in what they do with a byte it rejects: messageName escapes it, screenName puts a
 * question mark, and dosSpelling gives up and returns the whole argument unchanged.
 */
#include "player/shown_name.h"

#include <cstdio>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace player {

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, 0 when there is none.
size_t utf8SequenceLength(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unchecked, so `text` must not be empty; the callers' loops see to that.
  unsigned char lead = byte(0);
  size_t length = lead < 0x80             ? 1
                  : (lead & 0xE0) == 0xC0 ? 2
                  : (lead & 0xF0) == 0xE0 ? 3
                  : (lead & 0xF8) == 0xF0 ? 4
                                          : 0;
  if (length == 0 || length > text.size()) return 0;
  std::u32string decoded = pc::decodeUtf8(text.substr(0, length));
  if (decoded.size() != 1 || decoded[0] == U'\uFFFD') return 0;
  return length;
}

void appendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\\': out += "\\\\"; return;
    default: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    }
  }
}

}  // namespace

std::string messageName(std::string_view name) {
  std::string out;
  while (!name.empty()) {
    size_t length = utf8SequenceLength(name);
    auto lead = static_cast<unsigned char>(name[0]);
    std::u32string ch = length ? pc::decodeUtf8(name.substr(0, length)) : std::u32string{};
    // U+0080 to U+009F are control characters too, though they take two bytes: U+009B comes out as
    // \xc2\x9b. The backslash is escaped so that a real one is not taken for the start of an
    // escape.
    bool control = length == 0 || lead < 0x20 || lead == 0x7F || lead == '\\' ||
                   (ch.size() == 1 && ch[0] >= 0x80 && ch[0] < 0xA0);
    if (control) {
      if (length > 1) {
        for (size_t i = 0; i < length; ++i) appendEscape(out, static_cast<unsigned char>(name[i]));
      } else {
        appendEscape(out, lead);
        // A rejected byte has length 0; without this the loop would never advance.
        length = 1;
      }
    } else {
      out.append(name.substr(0, length));
    }
    name.remove_prefix(length);
  }
  return out;
}

std::string screenName(std::string_view name) {
  std::string out;
  while (!name.empty()) {
    size_t length = utf8SequenceLength(name);
    auto lead = static_cast<unsigned char>(name[0]);
    if (length == 0) {
      out += '?';
      name.remove_prefix(1);
      continue;
    }
    if (length == 1) {
      out += static_cast<char>(lead);
    } else {
      int byte = pc::unicodeToCp437(pc::decodeUtf8(name.substr(0, length))[0]);
      out += byte > 0 && byte < 256 ? static_cast<char>(byte) : '?';
    }
    name.remove_prefix(length);
  }
  return out;
}

std::string dosSpelling(std::string_view argument) {
  std::string out;
  std::string_view rest = argument;
  while (!rest.empty()) {
    size_t length = utf8SequenceLength(rest);
    if (length == 0) return std::string(argument);
    if (length == 1) {
      out += rest[0];
    } else {
      int byte = pc::unicodeToCp437(pc::decodeUtf8(rest.substr(0, length))[0]);
      // A multi-byte character that maps below 0x80 would pass for an ASCII or control byte, so it
      // too sends back the argument as given.
      if (byte < 0x80 || byte > 0xFF) return std::string(argument);
      out += static_cast<char>(byte);
    }
    rest.remove_prefix(length);
  }
  return out;
}

}  // namespace player
