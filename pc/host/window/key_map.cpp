/*
 * Turns an SDL scancode and its modifier mask into a 16-bit PC key code, a break, nothing, or a
 * sign that the character will come as text. mapKey tries the break combinations, the keypad
 * digits, the keys with fixed codes and the typing keys in that order, and the first match
 * decides. Keypad keys acting as cursor keys share the cursor keys' rows. The tables are constant,
 * and no state is kept between calls. InputTranslator::key pushes a returned code and drops the
 * text after it; a text result leaves the key to SDL_TEXTINPUT.
 */
#include "pc/host/window/key_map.h"

#include <array>

namespace pc::window {

namespace {

// Puts the scan code in the high byte and 0 in the low one, so Up, scan(0x48), is 0x4800, while a
// key with a character code, such as Return's 13, uses the low byte.
constexpr uint16_t scan(uint8_t code) { return static_cast<uint16_t>(code << 8); }

// Keys with a fixed code: plain, Shift, Ctrl and Alt forms (0 = falls back to plain).
struct NamedKey {
  SDL_Scancode scancode;
  uint16_t plain, shift, ctrl, alt;
};

// The size must match the rows: a missing row would leave a zeroed entry, which matches
// SDL_SCANCODE_UNKNOWN.
constexpr std::array<NamedKey, 35> kNamed = {{
    {SDL_SCANCODE_RETURN, 13, 13, 10, scan(0x1C)},
    {SDL_SCANCODE_KP_ENTER, 13, 13, 10, scan(0xA6)},
    {SDL_SCANCODE_ESCAPE, 27, 27, 27, scan(0x01)},
    {SDL_SCANCODE_BACKSPACE, 8, 8, 127, scan(0x0E)},
    {SDL_SCANCODE_TAB, 9, scan(0x0F), scan(0x94), scan(0xA5)},
    {SDL_SCANCODE_UP, scan(0x48), scan(0x48), scan(0x8D), scan(0x98)},
    {SDL_SCANCODE_DOWN, scan(0x50), scan(0x50), scan(0x91), scan(0xA0)},
    {SDL_SCANCODE_LEFT, scan(0x4B), scan(0x4B), scan(0x73), scan(0x9B)},
    {SDL_SCANCODE_RIGHT, scan(0x4D), scan(0x4D), scan(0x74), scan(0x9D)},
    {SDL_SCANCODE_HOME, scan(0x47), scan(0x47), scan(0x77), scan(0x97)},
    {SDL_SCANCODE_END, scan(0x4F), scan(0x4F), scan(0x75), scan(0x9F)},
    {SDL_SCANCODE_PAGEUP, scan(0x49), scan(0x49), scan(0x84), scan(0x99)},
    {SDL_SCANCODE_PAGEDOWN, scan(0x51), scan(0x51), scan(0x76), scan(0xA1)},
    {SDL_SCANCODE_INSERT, scan(0x52), scan(0x52), scan(0x92), scan(0xA2)},
    {SDL_SCANCODE_DELETE, scan(0x53), scan(0x53), scan(0x93), scan(0xA3)},
    {SDL_SCANCODE_F1, scan(0x3B), scan(0x54), scan(0x5E), scan(0x68)},
    {SDL_SCANCODE_F2, scan(0x3C), scan(0x55), scan(0x5F), scan(0x69)},
    {SDL_SCANCODE_F3, scan(0x3D), scan(0x56), scan(0x60), scan(0x6A)},
    {SDL_SCANCODE_F4, scan(0x3E), scan(0x57), scan(0x61), scan(0x6B)},
    {SDL_SCANCODE_F5, scan(0x3F), scan(0x58), scan(0x62), scan(0x6C)},
    {SDL_SCANCODE_F6, scan(0x40), scan(0x59), scan(0x63), scan(0x6D)},
    {SDL_SCANCODE_F7, scan(0x41), scan(0x5A), scan(0x64), scan(0x6E)},
    {SDL_SCANCODE_F8, scan(0x42), scan(0x5B), scan(0x65), scan(0x6F)},
    {SDL_SCANCODE_F9, scan(0x43), scan(0x5C), scan(0x66), scan(0x70)},
    {SDL_SCANCODE_F10, scan(0x44), scan(0x5D), scan(0x67), scan(0x71)},
    {SDL_SCANCODE_F11, scan(0x85), scan(0x87), scan(0x89), scan(0x8B)},
    {SDL_SCANCODE_F12, scan(0x86), scan(0x88), scan(0x8A), scan(0x8C)},
    {SDL_SCANCODE_KP_DIVIDE, '/', '/', scan(0x95), scan(0xA4)},
    {SDL_SCANCODE_KP_MULTIPLY, '*', '*', scan(0x96), scan(0x37)},
    {SDL_SCANCODE_KP_MINUS, '-', '-', scan(0x8E), scan(0x4A)},
    {SDL_SCANCODE_KP_PLUS, '+', '+', scan(0x90), scan(0x4E)},
    // The media keys give their codes whatever is held with them.
    {SDL_SCANCODE_AUDIOPLAY, kKeyPlayPause, kKeyPlayPause, kKeyPlayPause, kKeyPlayPause},
    {SDL_SCANCODE_AUDIOSTOP, kKeyStopMedia, kKeyStopMedia, kKeyStopMedia, kKeyStopMedia},
    {SDL_SCANCODE_AUDIONEXT, kKeyNextTrack, kKeyNextTrack, kKeyNextTrack, kKeyNextTrack},
    {SDL_SCANCODE_AUDIOPREV, kKeyPreviousTrack, kKeyPreviousTrack, kKeyPreviousTrack,
     kKeyPreviousTrack},
}};

// The keypad's digit keys with Num Lock off act as the cursor keys they are labelled with.
struct KeypadKey {
  SDL_Scancode scancode;
  SDL_Scancode cursorKey;  // SDL_SCANCODE_UNKNOWN for the centre key
};
// Every cursor key named here needs a row in kNamed, because mapKey dereferences the lookup
// without a check.
constexpr std::array<KeypadKey, 11> kKeypad = {{
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
    {SDL_SCANCODE_KP_5, SDL_SCANCODE_UNKNOWN},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
    {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
}};

// Typing keys: their Ctrl and Alt codes (0 = none). Plain and Shift forms come as text.
struct TypingKey {
  SDL_Scancode scancode;
  uint16_t ctrl, alt;
};

// BIOS scan codes of the letter keys A to Z.
constexpr std::array<uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Rows with two zeros still matter: being listed is what makes the plain key report text.
constexpr std::array<TypingKey, 15> kTypingOthers = {{
    {SDL_SCANCODE_MINUS, 31, scan(0x82)},
    {SDL_SCANCODE_EQUALS, 0, scan(0x83)},
    {SDL_SCANCODE_LEFTBRACKET, 27, scan(0x1A)},
    {SDL_SCANCODE_RIGHTBRACKET, 29, scan(0x1B)},
    {SDL_SCANCODE_BACKSLASH, 28, scan(0x2B)},
    {SDL_SCANCODE_NONUSHASH, 28, scan(0x2B)},
    {SDL_SCANCODE_SEMICOLON, 0, scan(0x27)},
    {SDL_SCANCODE_APOSTROPHE, 0, scan(0x28)},
    {SDL_SCANCODE_GRAVE, 0, scan(0x29)},
    {SDL_SCANCODE_COMMA, 0, scan(0x33)},
    {SDL_SCANCODE_PERIOD, 0, scan(0x34)},
    {SDL_SCANCODE_SLASH, 0, scan(0x35)},
    {SDL_SCANCODE_NONUSBACKSLASH, 0, 0},
    {SDL_SCANCODE_SPACE, 32, 32},
    {SDL_SCANCODE_KP_EQUALS, 0, 0},
}};

// Fills `out` and returns true for a typing key. Letters and digits are computed from their
// position, which relies on SDL numbering A to Z and 1 to 9, then 0, without gaps.
bool typingKey(SDL_Scancode sc, TypingKey& out) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    int i = sc - SDL_SCANCODE_A;
    // Ctrl-A is 1 and Ctrl-Z is 26. Ctrl-C would be 3, but mapKey has already turned it into a
    // break.
    out = {sc, static_cast<uint16_t>(i + 1), scan(kLetterScan[i])};
    return true;
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
    int i = sc - SDL_SCANCODE_1;  // 1..9, then 0
    // Of the digits only 2 and 6 have a Ctrl code: 0x0300 and 30.
    uint16_t ctrl = sc == SDL_SCANCODE_2 ? scan(0x03) : sc == SDL_SCANCODE_6 ? 30 : 0;
    out = {sc, ctrl, scan(static_cast<uint8_t>(0x78 + i))};  // Alt-0 is 0x8100
    return true;
  }
  for (const TypingKey& key : kTypingOthers) {
    if (key.scancode == sc) {
      out = key;
      return true;
    }
  }
  return false;
}

// A value of 0 means no code and gives an empty action, so table zeros never reach the keyboard as
// a key press.
KeyAction code(uint16_t value, bool shift) {
  return value ? KeyAction{KeyKind::Code, KeyPress{value, shift}} : KeyAction{};
}

// Ctrl wins over Alt, and Alt over Shift. A zero Ctrl or Alt entry falls through to the next test,
// but the Shift entry is taken unchecked, so a 0 there would give no key. The Shift state goes
// along whichever form was chosen.
KeyAction named(const NamedKey& key, bool shift, bool ctrl, bool alt) {
  uint16_t value = key.plain;
  if (ctrl && key.ctrl) {
    value = key.ctrl;
  } else if (alt && key.alt) {
    value = key.alt;
  } else if (shift) {
    value = key.shift;
  }
  return code(value, shift);
}

const NamedKey* findNamed(SDL_Scancode sc) {
  for (const NamedKey& key : kNamed) {
    if (key.scancode == sc) return &key;
  }
  return nullptr;
}

}  // namespace

KeyAction mapKey(SDL_Scancode sc, uint16_t mod) {
  bool shift = mod & KMOD_SHIFT;
  bool ctrl = mod & KMOD_CTRL;
  bool alt = mod & KMOD_ALT;
  bool numLock = mod & KMOD_NUM;

  if (sc == SDL_SCANCODE_PAUSE) return ctrl ? KeyAction{KeyKind::Break, {}} : KeyAction{};
  // Must come before the typing keys, which would give Ctrl-C the code 3.
  if (sc == SDL_SCANCODE_C && ctrl) return KeyAction{KeyKind::Break, {}};

  for (const KeypadKey& pad : kKeypad) {
    if (pad.scancode != sc) continue;
    // Num Lock (without Shift, which inverts it) makes them type digits and the point.
    if (numLock != shift && !ctrl && !alt) return KeyAction{KeyKind::Text, {}};
    // The centre key has no cursor key to borrow from, so its codes are here: 0x8F00 with Ctrl,
    // otherwise 0x4C00, Alt included.
    if (pad.cursorKey == SDL_SCANCODE_UNKNOWN) return code(ctrl ? scan(0x8F) : scan(0x4C), shift);
    return named(*findNamed(pad.cursorKey), shift, ctrl, alt);
  }

  if (const NamedKey* key = findNamed(sc)) {
    // The keypad's operator keys type their character.
    bool typesText = key->plain >= 32 && key->plain < 127;
    if (typesText && !ctrl && !alt) return KeyAction{KeyKind::Text, {}};
    return named(*key, shift, ctrl, alt);
  }

  TypingKey typing{};
  if (typingKey(sc, typing)) {
    // Unlike in named(), a missing Ctrl code does not fall back to Alt: Ctrl-Alt-1 gives nothing,
    // though Alt-1 is 0x7800.
    if (ctrl) return code(typing.ctrl, shift);
    if (alt) return code(typing.alt, shift);
    return KeyAction{KeyKind::Text, {}};
  }
  return {};
}

}  // namespace pc::window
