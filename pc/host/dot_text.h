#pragma once
// The Unicode character that shows a dot cell's pattern: a Braille pattern (U+2800 on)
// or a sextant of the block mosaics (U+1FB00 on, with the half and full blocks where a
// sextant has the same look).

#include <cstdint>
#include <string>

#include "pc/video.h"

namespace pc {

// `dots` as Video::dots gives them; for None, a blank.
char32_t dotCharacter(DotShape shape, uint8_t dots);
std::string dotCharacterUtf8(DotShape shape, uint8_t dots);

}  // namespace pc
