/*
 * Builds BIOS key values from a key and its modifier bits. Keys known by name go through a table
 * with one scan code per modifier form, while typed characters are first normalised and then take
 * an Alt, Ctrl or plain route. A result holds either a scan code in the high byte over a zero low
 * byte, or a bare character with a zero high byte. Shift also travels beside the code as a flag.
 */
#include "pc/host/terminal/bios_keys.h"

#include <array>
#include <cctype>

namespace pc::term {

namespace {

struct Codes {
  uint8_t plain, shift, ctrl, alt;  // scan codes; 0 = none (falls back to plain)
};

// clang-format off
constexpr std::array<Codes, 23> kNamed = {{
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
    {0x4C, 0x4C, 0x8F, 0x00},  // keypad 5
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
}};
// clang-format on

// Scan codes of the letter keys, 'a' to 'z'.
constexpr std::array<uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Alt codes of the other typing keys.
uint8_t altScan(uint8_t ch) {
  // The digits run on from 0x78: '1' gives 0x78 and '9' gives 0x80, with '0' following at 0x81.
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(0x78 + (ch - '1'));
  // clang-format off
  switch (ch) {
    case '0': return 0x81;
    case '-': case '_': return 0x82;
    case '=': case '+': return 0x83;
    case '[': case '{': return 0x1A;
    case ']': case '}': return 0x1B;
    case ';': case ':': return 0x27;
    case '\'': case '"': return 0x28;
    case '`': case '~': return 0x29;
    case '\\': case '|': return 0x2B;
    case ',': case '<': return 0x33;
    case '.': case '>': return 0x34;
    case '/': case '?': return 0x35;
    case 27: return 0x01;
    case 8: case 127: return 0x0E;
    case 9: return 0xA5;
    case 13: return 0x1C;
    default: return 0;
  }
  // clang-format on
}

KeyPress scan(uint8_t code, bool shift) {
  // The low byte stays zero, which marks a key without a character: 0x48 becomes 0x4800.
  return KeyPress{static_cast<uint16_t>(code << 8), shift};
}

}  // namespace

KeyPress namedKey(NamedKey key, int mods) {
  // The enum value is the row number, so NamedKey and kNamed must keep the same order; the index
  // is not checked.
  const Codes& codes = kNamed[static_cast<size_t>(key)];
  bool shift = mods & kModShift;
  uint8_t code = codes.plain;
  // A zero code lets the next test decide: Alt with keypad 5 has none and ends at the plain 0x4C.
  if ((mods & kModCtrl) && codes.ctrl) {
    code = codes.ctrl;
  } else if ((mods & (kModAlt | kModMeta)) && codes.alt) {
    code = codes.alt;
  } else if (shift) {
    code = codes.shift;
  }
  return scan(code, shift);
}

std::optional<KeyPress> typedKey(uint8_t ch, int mods) {
  bool shift = mods & kModShift;
  bool alt = mods & (kModAlt | kModMeta);
  bool ctrl = mods & kModCtrl;
  // Both erase codes become 8 and both line ends 13, so the tests below need only one of each.
  if (ch == 127) ch = 8;
  if (ch == 10) ch = 13;
  if (ch == 9) {
    if (shift) return scan(0x0F, true);
    if (ctrl) return scan(0x94, false);
    if (alt) return scan(0xA5, false);
    return KeyPress{9, false};
  }
  // Past this point the character is ASCII, which keeps the letter index below within 0 to 25 in
  // the "C" locale.
  if (ch >= 0x80) return std::nullopt;
  bool letter = std::isalpha(ch);
  if (alt) {
    if (letter) {
      // A capital letter counts as shifted even when the modifier bits lack Shift.
      return scan(kLetterScan[std::tolower(ch) - 'a'], shift || std::isupper(ch));
    }
    if (uint8_t code = altScan(ch)) return scan(code, shift);
    return std::nullopt;
  }
  if (ctrl) {
    // Letters map to 1 through 26, so 'c' and 'C' both give 3.
    if (letter) return KeyPress{static_cast<uint16_t>(std::tolower(ch) - 'a' + 1), shift};
    // clang-format off
    switch (ch) {
      case '@': case ' ': case '2': return scan(0x03, shift);  // Ctrl-@ is NUL
      case '[': return KeyPress{27, shift};
      case '\\': return KeyPress{28, shift};
      case ']': return KeyPress{29, shift};
      case '^': case '6': return KeyPress{30, shift};
      case '_': case '-': return KeyPress{31, shift};
      case 8: return KeyPress{127, shift};
      case 13: return KeyPress{10, shift};
      // Ctrl with another character, such as '5', falls through and gives the character itself.
      default: break;
    }
    // clang-format on
  }
  if (shift && letter) ch = static_cast<uint8_t>(std::toupper(ch));
  return KeyPress{ch, shift};
}

}  // namespace pc::term
