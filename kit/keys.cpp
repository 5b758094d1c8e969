// Key reading with the Shift translations of the ten navigation keys.
#include "kit/keys.h"

#include "pc/keyboard.h"

namespace kit {
namespace {

uint16_t ShiftTranslated(uint16_t code) {
  switch (code) {
    case 0x5200: return 0x4500;  // Insert
    case 0x5300: return 0x4600;  // Delete
    case 0x4700: return 0x7800;  // Home
    case 0x4F00: return 0x7900;  // End
    case 0x4900: return 0x7A00;  // PgUp
    case 0x5100: return 0x7B00;  // PgDn
    case 0x4B00: return 0x7C00;  // Left
    case 0x5000: return 0x7D00;  // Down
    case 0x4D00: return 0x7E00;  // Right
    case 0x4800: return 0x7F00;  // Up
    default: return code;
  }
}

}  // namespace

bool KeyWaiting() { return pc::keyboard().waiting(); }

uint16_t ReadKey() {
  auto key = pc::keyboard().take();
  if (!key) return 0;
  return key->shift ? ShiftTranslated(key->code) : key->code;
}

}  // namespace kit
