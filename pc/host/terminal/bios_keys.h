#pragma once
// BIOS key codes for the keys a terminal reports by name, with their Shift, Ctrl and
// Alt forms as an enhanced keyboard gives them, and the Alt forms of the typing keys.

#include <cstdint>
#include <optional>

#include "pc/keyboard.h"

namespace pc::term {

// clang-format off
enum class NamedKey : uint8_t {
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, Centre,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

// Modifier bits as xterm encodes them in "CSI 1;m" (m - 1).
enum : int { kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8 };

// The key with its modifiers. Ctrl wins over Alt; Shift is carried in the flag (and
// selects the Shift code of the function keys).
KeyPress namedKey(NamedKey key, int mods);

// An ordinary character typed with modifiers (CSI u and modifyOtherKeys reports, and
// ESC-prefixed Alt keys). `ch` is ASCII. Empty when the combination has no BIOS code.
std::optional<KeyPress> typedKey(uint8_t ch, int mods);

}  // namespace pc::term
