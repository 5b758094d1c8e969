/*
 * Chooses the bytes that show each of the 256 code page 437 characters on a terminal, and maps a
 * narrow codeset's high bytes back to that code page for input. A UTF-8 terminal gets each
 * character's own encoding. For a narrow codeset every character is tried in turn as a byte of the
 * codeset, as a line-drawing character and as an ASCII look-alike. The plain form is filled in for
 * all of them, so a set also holds a version that needs no line-drawing switch.
 */
#include "pc/host/terminal/glyph_set.h"

#include <iconv.h>

#include <cctype>

#include "pc/cp437.h"

namespace pc::term {

namespace {

// The lines a box-drawing character joins, for codes 179-218.
enum : uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };
// Indexed by code - 179. Single and double lines share a mask, so 179 and 186 both come out as a
// simple vertical line.
constexpr uint8_t kBoxLines[40] = {
    kUp | kDown,                   // 179
    kUp | kDown | kLeft,           // 180
    kUp | kDown | kLeft,           // 181
    kUp | kDown | kLeft,           // 182
    kDown | kLeft,                 // 183
    kDown | kLeft,                 // 184
    kUp | kDown | kLeft,           // 185
    kUp | kDown,                   // 186
    kDown | kLeft,                 // 187
    kUp | kLeft,                   // 188
    kUp | kLeft,                   // 189
    kUp | kLeft,                   // 190
    kDown | kLeft,                 // 191
    kUp | kRight,                  // 192
    kUp | kLeft | kRight,          // 193
    kDown | kLeft | kRight,        // 194
    kUp | kDown | kRight,          // 195
    kLeft | kRight,                // 196
    kUp | kDown | kLeft | kRight,  // 197
    kUp | kDown | kRight,          // 198
    kUp | kDown | kRight,          // 199
    kUp | kRight,                  // 200
    kDown | kRight,                // 201
    kUp | kLeft | kRight,          // 202
    kDown | kLeft | kRight,        // 203
    kUp | kDown | kRight,          // 204
    kLeft | kRight,                // 205
    kUp | kDown | kLeft | kRight,  // 206
    kUp | kLeft | kRight,          // 207
    kUp | kLeft | kRight,          // 208
    kDown | kLeft | kRight,        // 209
    kDown | kLeft | kRight,        // 210
    kUp | kRight,                  // 211
    kUp | kRight,                  // 212
    kDown | kRight,                // 213
    kDown | kRight,                // 214
    kUp | kDown | kLeft | kRight,  // 215
    kUp | kDown | kLeft | kRight,  // 216
    kUp | kLeft,                   // 217
    kDown | kRight,                // 218
};

// The line-drawing character (by its VT100 name) for the lines a box character joins.
char boxAcs(uint8_t lines) {
  switch (lines) {
    case kLeft | kRight: return 'q';
    case kUp | kDown: return 'x';
    case kDown | kRight: return 'l';
    case kDown | kLeft: return 'k';
    case kUp | kRight: return 'm';
    case kUp | kLeft: return 'j';
    case kUp | kDown | kRight: return 't';
    case kUp | kDown | kLeft: return 'u';
    case kUp | kLeft | kRight: return 'v';
    case kDown | kLeft | kRight: return 'w';
    // Of the masks in kBoxLines only the one with all four lines gets here: the crossing.
    default: return 'n';
  }
}

char boxAscii(uint8_t lines) {
  if (lines == (kLeft | kRight)) return '-';
  if (lines == (kUp | kDown)) return '|';
  return '+';
}

// Line-drawing characters (VT100 names) for the shades, half blocks and signs.
char otherAcs(uint8_t ch) {
  // Gives 0 where no line-drawing name is used. The full block, 219, is one of those and is
  // handled in narrowGlyphs.
  switch (ch) {
    case 177:
    case 178: return 'a';  // medium and dark shade: the checkerboard
    case 220: return 's';  // lower half block: the lowest scan line
    case 223: return 'o';  // upper half block: the highest scan line
    case 4: return '`';
    case 156: return '}';
    case 227: return '{';
    case 241: return 'g';
    case 242: return 'z';
    case 243: return 'y';
    case 248: return 'f';
    case 249:
    case 250: return '~';
    default: return 0;
  }
}

// The nearest ASCII character for codes 0-31 and 128-255 (box characters aside).
constexpr char kLowAscii[33] = " oo******o******><|!PS-|^v><L-^v";
// Indexed by code - 128, 16 characters to a line. The entries for 179 to 218 only hold the places,
// since nearestAscii answers those codes from kBoxLines.
constexpr char kHighAscii[129] =
    "CueaaaaceeeiiiAA"   // 128
    "EaAooouuyOUcLYPf"   // 144
    "aiounNao?--%%!<>"   // 160
    ":%#+++++++++++++"   // 176 (box characters come from their lines)
    "++++++++++++++++"   // 192
    "+++++++++++#_||\""  // 208
    "aBGpSsutFOOd8fen"   // 224
    "=+><()/~o..vn2# ";  // 240
// 128 characters and the terminating zero; the array length has to match the range that
// nearestAscii indexes.
static_assert(sizeof kHighAscii == 129);

char nearestAscii(uint8_t ch) {
  // Has to come before the table lookup, which would give '+' even for straight lines.
  if (ch >= 179 && ch <= 218) return boxAscii(kBoxLines[ch - 179]);
  if (ch < 32) return kLowAscii[ch];
  if (ch == 127) return '^';
  if (ch >= 128) return kHighAscii[ch - 128];
  return static_cast<char>(ch);
}

// The locale's single byte for a Unicode character, or -1.
int localeByte(iconv_t cd, char32_t ch) {
  // A failed iconv_open ends here for each character, so an unknown codeset leads to the fallbacks
  // instead of an error.
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  unsigned char in[4];
  // The bytes are laid out low first by hand, to match UTF-32LE on any host: U+2502 becomes 02 25
  // 00 00.
  for (int i = 0; i < 4; ++i) in[i] = static_cast<unsigned char>(ch >> (8 * i));
  char out[8];
  char* inPtr = reinterpret_cast<char*>(in);
  char* outPtr = out;
  size_t inLeft = sizeof in, outLeft = sizeof out;
  // Returns the converter to its initial state, so that an earlier character, converted or failed,
  // has no effect on this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return -1;
  // Characters that take several bytes in the codeset are refused, because each glyph here is a
  // single byte.
  if (outPtr - out != 1) return -1;
  auto byte = static_cast<unsigned char>(out[0]);
  // Control bytes are never written as characters.
  if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) return -1;
  return byte;
}

std::string strippedOfPadding(std::string_view cap) {
  // terminfo delays ("$<5>") are for real terminals of old; nothing here waits.
  std::string out;
  for (size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      size_t end = cap.find('>', i);
      // Without a closing '>' the '$' is kept as ordinary text. Otherwise the whole delay is
      // skipped: "ab$<5>c" gives "abc".
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += cap[i];
  }
  return out;
}

}  // namespace

bool isUtf8Codeset(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    // Case and separators do not count, so "UTF-8", "utf8" and "Utf_8" all match.
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name == "utf8";
}

GlyphSet utf8Glyphs() {
  GlyphSet set;
  for (int i = 0; i < 256; ++i) {
    set.text[i] = cp437GlyphUtf8(static_cast<uint8_t>(i));
  }
  return set;
}

std::shared_ptr<const GlyphSet> sharedUtf8Glyphs() {
  // Built at the first call and then shared by all callers; it is const because they hold the same
  // object.
  static const std::shared_ptr<const GlyphSet> set = std::make_shared<const GlyphSet>(utf8Glyphs());
  return set;
}

GlyphSet narrowGlyphs(std::string_view codeset, std::string_view acsPairs, std::string_view enter,
                      std::string_view leave, std::string_view enable) {
  GlyphSet set;
  set.utf8 = false;
  set.plain.resize(256);
  set.enterLineDrawing = strippedOfPadding(enter);
  set.leaveLineDrawing = strippedOfPadding(leave);
  // acsc: pairs of (VT100 name, the terminal's byte for it).
  std::array<char, 128> acs{};
  // Line drawing needs both the way in and the way out. If either is missing, acs stays all zero
  // and no character is marked for it below.
  if (!set.enterLineDrawing.empty() && !set.leaveLineDrawing.empty()) {
    // An odd byte at the end has no partner and is ignored.
    for (size_t i = 0; i + 1 < acsPairs.size(); i += 2) {
      auto name = static_cast<unsigned char>(acsPairs[i]);
      if (name < 128) acs[name] = acsPairs[i + 1];
    }
  }
  iconv_t cd = iconv_open(std::string(codeset).c_str(), "UTF-32LE");
  for (int i = 0; i < 256; ++i) {
    auto ch = static_cast<uint8_t>(i);
    std::string plain;
    // Codes 0 and 255 are blanks on the screen, so they skip the conversion and become a space.
    if (ch == 0 || ch == 255) {
      plain = " ";
    } else if (ch >= 0x20 && ch < 0x7F) {
      plain = static_cast<char>(ch);
    } else if (int byte = localeByte(cd, cp437ToUnicode(ch)); byte >= 0) {
      plain = static_cast<char>(byte);
    }
    // The local `plain` stays empty when the codeset lacks the character, and the test below
    // relies on that; only the stored copy gets the ASCII look-alike.
    set.plain[i] = plain.empty() ? std::string(1, nearestAscii(ch)) : plain;
    set.text[i] = set.plain[i];
    // The codeset's own byte wins over line drawing.
    if (!plain.empty()) continue;
    // For example 205, a double horizontal line, has the mask for left and right, gets the name
    // 'q' and then the terminal's byte for 'q'.
    char name = (ch >= 179 && ch <= 218) ? boxAcs(kBoxLines[ch - 179]) : otherAcs(ch);
    if (name && acs[static_cast<unsigned char>(name)]) {
      set.text[i] = std::string(1, acs[static_cast<unsigned char>(name)]);
      set.lineDrawing.set(i);
    } else if (ch == 219) {
      set.text[i] = " ";
      set.solid.set(i);
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  // Kept only when at least one glyph uses line drawing; otherwise the string stays empty.
  if (set.lineDrawing.any()) set.enableLineDrawing = strippedOfPadding(enable);
  return set;
}

std::array<int16_t, 128> narrowInputTable(std::string_view codeset) {
  std::array<int16_t, 128> table;
  // -1 means no code, and is what remains for bytes that fail to convert or when the codeset is
  // unknown.
  table.fill(-1);
  iconv_t cd = iconv_open("UTF-32LE", std::string(codeset).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (int i = 0; i < 128; ++i) {
    // Entry i stands for byte 0x80 + i. In ISO-8859-1, byte 0xE9 is entry 0x69 and becomes U+00E9,
    // which is code 130 in code page 437.
    char in = static_cast<char>(0x80 + i);
    unsigned char out[8];
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A byte that only begins a longer sequence fails here as incomplete, so its entry stays -1.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) continue;
    // Exactly one UTF-32 character is four bytes; other lengths leave the entry at -1.
    if (outPtr - reinterpret_cast<char*>(out) != 4) continue;
    char32_t ch = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    // Characters below U+00A0, the C1 controls among them, are not accepted as typed input.
    int code = ch >= 0xA0 ? unicodeToCp437(ch) : -1;
    table[i] = static_cast<int16_t>(code);
  }
  iconv_close(cd);
  return table;
}

}  // namespace pc::term
