#pragma once
// Key reading for the programs that use the kit: without waiting, with the Shift
// translations applied (while Shift is held, Insert, Delete, Home, End, PgUp, PgDn and
// the four arrows arrive as 0x4500, 0x4600, 0x7800, 0x7900, 0x7A00, 0x7B00, 0x7C00,
// 0x7D00, 0x7E00, 0x7F00, so that they do nothing).

#include <cstdint>

namespace kit {

bool KeyWaiting();
// The next key, or 0 when none is waiting.
uint16_t ReadKey();

}  // namespace kit
