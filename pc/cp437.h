#pragma once
// The one table between code page 437 bytes and Unicode. Every text inside the
// programs is code page 437; only hosts convert. Bytes 0x00-0x1F and 0x7F map to their
// screen glyphs (smiley, card suits, arrows, house); 0x00 and 0xFF show as a blank.

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

char32_t cp437ToUnicode(uint8_t byte);
// UTF-8 of the glyph a cell shows for the byte (a blank for 0x00 and 0xFF).
std::string cp437GlyphUtf8(uint8_t byte);
// UTF-8 of a whole CP437 text, every byte as its glyph.
std::string cp437ToUtf8(std::string_view bytes);
// UTF-8 of a CP437 text handed to a Linux program (a command line): ASCII bytes as
// they are, every other byte as its character.
std::string cp437TextToUtf8(std::string_view bytes);
// CP437 byte for a Unicode character, or -1 when it has none.
int unicodeToCp437(char32_t ch);

}  // namespace pc
