/*
 * Turns the text of a tmux pane capture into a grid of code page 437 characters with PC colours.
 * The constructor walks the capture once, carrying row, column and current colours along: SGR
 * sequences change the colours, and each decoded glyph is stored with the colours then in force.
 * True colours go through a nearest-match search, indexed ones through a table. The query methods
 * only read the finished grid, where cells the capture never reached keep their defaults.
 */
#include "tests/menu_e2e/pane_screen.h"

#include <cstdlib>
#include <vector>

#include "pc/cp437.h"
#include "pc/video.h"

namespace menu_e2e {

namespace {

// PC colour index of a true colour, as the terminal host's text-mode colours give it.
int IndexOfRgb(int r, int g, int b) {
  // Built on the first call and kept, so the adapter is powered on once rather than for each
  // colour sequence.
  static const pc::Video text = [] {
    pc::Video video;
    video.powerOn(pc::kAdapterVga, pc::kDisplayAnalogColour, pc::kModeColourText);
    return video;
  }();
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const pc::Rgb c = text.colour(i);
    const int d = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
    // Strictly less, so that of two equally near colours the lower index wins.
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// ANSI colour order to PC order.
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

char32_t DecodeUtf8(const std::string& s, size_t& i) {
  const unsigned char c = s[i++];
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  // The lead byte keeps 5, 4 or 3 bits for 1, 2 or 3 following bytes. E2 95 94 gives 2, then 0x95,
  // then 0x2554, the double top left corner.
  char32_t code = c & (0x3F >> extra);
  while (extra-- > 0 && i < s.size()) code = code << 6 | (s[i++] & 0x3F);
  return code;
}

}  // namespace

PaneScreen::PaneScreen(const std::string& capture) {
  int row = 0, column = 0, fg = 7, bg = 0;
  size_t i = 0;
  while (i < capture.size() && row < kRows) {
    const char c = capture[i];
    if (c == '\n') {
      // The colours are not reset here: they carry over to the next row until a sequence changes
      // them.
      ++row;
      column = 0;
      ++i;
      continue;
    }
    if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = capture.find_first_of("ABCDEFGHJKSTfmsu", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::vector<int> codes;
        std::string body = capture.substr(i + 2, end - i - 2);
        size_t start = 0;
        while (start <= body.size()) {
          size_t semi = body.find_first_of(";:", start);
          if (semi == std::string::npos) semi = body.size();
          // An empty parameter counts as 0, so a bare ESC[m yields the single code 0 and resets
          // both colours.
          codes.push_back(semi > start ? std::atoi(body.c_str() + start) : 0);
          start = semi + 1;
        }
        for (size_t k = 0; k < codes.size(); ++k) {
          const int code = codes[k];
          if (code == 0) {
            fg = 7;
            bg = 0;
          } else if ((code == 38 || code == 48) && k + 4 < codes.size() + 0 && codes[k + 1] == 2) {
            const int index = IndexOfRgb(codes[k + 2], codes[k + 3], codes[k + 4]);
            (code == 38 ? fg : bg) = index;
            // Steps over the mode and the three components; otherwise a component of 0 would be
            // taken for a reset.
            k += 4;
          } else if ((code == 38 || code == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            const int n = codes[k + 2];
            const int index = n < 8 ? kPcOfAnsi[n] : n < 16 ? kPcOfAnsi[n - 8] + 8 : 7;
            (code == 38 ? fg : bg) = index;
            k += 2;
          } else if (code >= 30 && code <= 37) {
            fg = kPcOfAnsi[code - 30];
          } else if (code >= 90 && code <= 97) {
            fg = kPcOfAnsi[code - 90] + 8;
          } else if (code >= 40 && code <= 47) {
            bg = kPcOfAnsi[code - 40];
          } else if (code >= 100 && code <= 107) {
            bg = kPcOfAnsi[code - 100] + 8;
          } else if (code == 39) {
            fg = 7;
          } else if (code == 49) {
            bg = 0;
          }
        }
      }
      i = end + 1;
      continue;
    }
    if (c == '\x1b') {  // another escape: skip it and its one following byte
      i += 2;
      continue;
    }
    const char32_t glyph = DecodeUtf8(capture, i);
    // Glyphs past the last column are still decoded, which moves i on, but they are dropped.
    if (column < kColumns) {
      const int byte = glyph == 0xA0 ? 255 : pc::unicodeToCp437(glyph);
      cells_[row][column] = PaneCell{static_cast<uint8_t>(byte < 0 ? '?' : byte), fg, bg};
      ++column;
    }
  }
}

std::string PaneScreen::text(int column, int row, int length) const {
  std::string out;
  for (int i = 0; i < length && column + i < kColumns; ++i) {
    out += static_cast<char>(cells_[row][column + i].ch);
  }
  return out;
}

std::string PaneScreen::row(int row) const { return text(0, row, kColumns); }

// Looks at one row at a time, so text that wraps onto the next row is not found.
bool PaneScreen::contains(const std::string& cp437) const {
  for (int r = 0; r < kRows; ++r) {
    if (row(r).find(cp437) != std::string::npos) return true;
  }
  return false;
}

}  // namespace menu_e2e
