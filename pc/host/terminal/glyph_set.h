#pragma once
// How each code page 437 character is written to the terminal: as UTF-8 in a UTF-8
// locale; otherwise as the locale's own character where it has one, as a character of
// the terminal's line-drawing set (frames, shades) where the terminal has that, and as
// the nearest ASCII character for the rest.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pc::term {

struct GlyphSet {
  // The bytes for each character; in the line-drawing set where `lineDrawing` says so.
  std::array<std::string, 256> text;
  std::bitset<256> lineDrawing;
  // A full block the locale and the terminal lack: a blank in exchanged colours.
  std::bitset<256> solid;
  // The same characters without the line-drawing set, for text after the screen (8-bit
  // sets only; in UTF-8 they are `text`).
  std::vector<std::string> plain;
  // The terminal's switches into and out of its line-drawing set (smacs, rmacs).
  std::string enterLineDrawing, leaveLineDrawing;
  // What makes the line-drawing set available at all (enacs), sent whenever the terminal
  // is taken; empty where the terminal needs nothing or no character uses the set.
  std::string enableLineDrawing;
  bool utf8 = true;

  const std::string& plainText(uint8_t ch) const { return plain.empty() ? text[ch] : plain[ch]; }
};

GlyphSet utf8Glyphs();
// One UTF-8 set for the whole program.
std::shared_ptr<const GlyphSet> sharedUtf8Glyphs();
// `codeset` as nl_langinfo(CODESET) names it; `acsPairs`, `enter`, `leave` and `enable`
// are the terminal's acsc, smacs, rmacs and enacs (empty: no line-drawing set; no enacs).
GlyphSet narrowGlyphs(std::string_view codeset, std::string_view acsPairs, std::string_view enter,
                      std::string_view leave, std::string_view enable = {});

// Whether a codeset name is UTF-8 ("UTF-8", "utf8").
bool isUtf8Codeset(std::string_view codeset);

// The code page 437 character for each byte 0x80-0xFF the terminal sends in that
// codeset, or -1.
std::array<int16_t, 128> narrowInputTable(std::string_view codeset);

}  // namespace pc::term
