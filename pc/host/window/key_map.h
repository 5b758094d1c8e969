#pragma once
// BIOS key codes for the keys of a PC keyboard as SDL reports them: by scancode, so the
// codes follow the key's place as the BIOS scan codes do. Keys that type a character
// give it through SDL's text input instead, so that keyboard layouts, dead keys and
// AltGr work; for those the key itself gives nothing.

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

#include "pc/keyboard.h"

namespace pc::window {

enum class KeyKind : uint8_t {
  None,   // no BIOS code (a modifier alone, Print Screen, an unknown key)
  Code,   // push `key`
  Text,   // the character comes with the text input that follows
  Break,  // Ctrl-C or Ctrl-Break
};

struct KeyAction {
  KeyKind kind = KeyKind::None;
  KeyPress key;
  friend bool operator==(KeyAction, KeyAction) = default;
};

// `mod` is SDL's modifier state with the key (KMOD_*). Ctrl wins over Alt; AltGr
// (KMOD_MODE) is no Alt, since it types characters.
KeyAction mapKey(SDL_Scancode scancode, uint16_t mod);

}  // namespace pc::window
