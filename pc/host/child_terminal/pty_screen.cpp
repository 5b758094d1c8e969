/*
 * Runs a child program's output through a libvterm terminal and translates the resulting cells
 * into PC characters and attribute bytes. Output goes through the filter into the emulator; the
 * emulator's answers and encoded keys come back by callback into one reply buffer, which typed
 * text joins directly and the caller drains. Cells and the cursor position are read from the
 * emulator at each request, so only the cursor's visibility is mirrored here.
 */
#include "pc/host/child_terminal/pty_screen.h"

#include <algorithm>
#include <array>

#include "pc/cp437.h"
#include "pc/host/dot_text.h"

namespace pc::window {

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) in PC order.
constexpr std::array<uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kDefaultForeground = 7, kDefaultBackground = 0;

// The RGB value of colours 16-255 of a 256-colour terminal: a 6x6x6 cube, then greys.
Rgb indexRgb(int index) {
  if (index >= 232) {
    // The ramp runs from 8 (index 232) to 238 (index 255), so it holds neither pure black nor pure
    // white.
    auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  int cube = index - 16;
  // Steps 0-5 give 0, 95, 135, 175, 215 and 255. Index 196 is cube 180, steps 5, 0, 0, hence pure
  // red.
  auto level = [](int step) { return static_cast<uint8_t>(step == 0 ? 0 : 55 + 40 * step); };
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

// A colour of a cell: its PC colour and whether it is one of the eight ANSI colours or
// the default foreground, which bold lightens.
struct CellColour {
  int pc;
  bool lightens;
};

CellColour cellColour(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return {foreground ? kDefaultForeground : kDefaultBackground, true};
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    int index = colour.indexed.idx;
    // Indices 8-15 are bright already, and cube or grey colours were matched by nearness, so bold
    // leaves them alone.
    return {pcColourOfIndex(index), index < 8};
  }
  return {nearestPcColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue), false};
}

}  // namespace

int nearestPcColour(uint8_t red, uint8_t green, uint8_t blue) {
  // The start value exceeds the largest possible distance, 3 * 255 * 255 = 195075; on a tie the
  // lower colour number wins.
  int best = 0, bestDistance = 1 << 30;
  for (int c = 0; c < 16; ++c) {
    Rgb pc = Video::egaColour(Video::defaultPalette(c));
    int dr = pc.r - red, dg = pc.g - green, db = pc.b - blue;
    int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

int pcColourOfIndex(int index) {
  index &= 255;
  // Bit 3 means bright in both numberings, so only the low three bits are translated: bright red 9
  // becomes 4 | 8 = 12.
  if (index < 16) return kAnsiToPc[index & 7] | (index & 8);
  Rgb rgb = indexRgb(index);
  return nearestPcColour(rgb.r, rgb.g, rgb.b);
}

PtyScreen::PtyScreen(int columns, int rows)
    : columns_(columns), rows_(rows), terminal_(vterm_new(rows, columns)), filter_(columns * rows) {
  vterm_set_utf8(terminal_, 1);
  vterm_output_set_callback(terminal_, &PtyScreen::output, this);
  screen_ = vterm_obtain_screen(terminal_);
  // Static because libvterm keeps the pointer to this table, not a copy. It also keeps `this` as
  // user data, so the object must stay where it is.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &PtyScreen::setTermProp;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes after the callbacks are set, so the properties it establishes are reported to
  // setTermProp().
  vterm_screen_reset(screen_, 1);
}

PtyScreen::~PtyScreen() { vterm_free(terminal_); }

void PtyScreen::write(std::string_view bytes) {
  filtered_.clear();
  filter_.pass(bytes, filtered_);
  std::string_view rest = filtered_;
  while (!rest.empty()) {
    size_t size = std::min(rest.size(), kFeedLimit);
    // A piece ends between characters, not inside one.
    while (size < rest.size() && size > 1 && (static_cast<uint8_t>(rest[size]) & 0xC0) == 0x80) {
      // Stopping at 1 keeps a long run of continuation bytes from shrinking the piece to nothing,
      // which would loop forever.
      --size;
    }
    vterm_input_write(terminal_, rest.data(), size);
    rest.remove_prefix(size);
  }
}

void PtyScreen::key(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(terminal_, key, modifiers);
}

void PtyScreen::character(uint32_t ch, VTermModifier modifiers) {
  vterm_keyboard_unichar(terminal_, ch, modifiers);
}

// Bypasses the emulator: the bytes queue behind whatever keys and answers already wait.
void PtyScreen::text(std::string_view utf8) { reply_ += utf8; }

std::string PtyScreen::takeReply() {
  std::string result;
  result.swap(reply_);
  return result;
}

void PtyScreen::output(const char* bytes, size_t size, void* self) {
  static_cast<PtyScreen*>(self)->reply_.append(bytes, size);
}

int PtyScreen::setTermProp(VTermProp prop, VTermValue* value, void* self) {
  if (prop == VTERM_PROP_CURSORVISIBLE)
    static_cast<PtyScreen*>(self)->cursorVisible_ = value->boolean;
  return 1;
}

Cell PtyScreen::cell(int column, int row) const {
  VTermScreenCell c{};
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_ ||
      !vterm_screen_get_cell(screen_, VTermPos{row, column}, &c)) {
    // Attribute 7 is the default grey on black.
    return Cell{' ', kDefaultForeground};
  }
  uint8_t ch = ' ';
  // 0 is an empty cell, (uint32_t)-1 the right half of a wide character.
  if (c.chars[0] != 0 && c.chars[0] != 0xFFFFFFFFu) {
    // Only the cell's first code point counts; combining marks after it are dropped.
    int byte = unicodeToCp437(c.chars[0]);
    ch = byte < 0 ? '?' : static_cast<uint8_t>(byte);
  }
  CellColour fore = cellColour(c.fg, true), back = cellColour(c.bg, false);
  int fg = fore.pc, bg = back.pc;
  // Bold is applied before the swap, so the brightness travels with the text colour: bold red on
  // black, reversed, is foreground 0 on background 12, attribute 0xC0.
  if (c.attrs.bold && fore.lightens) fg |= 8;
  if (c.attrs.reverse) std::swap(fg, bg);
  return Cell{ch, static_cast<uint8_t>(bg << 4 | fg)};
}

int PtyScreen::cursorColumn() const {
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &at);
  return at.col;
}

int PtyScreen::cursorRow() const {
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &at);
  return at.row;
}

void PtyScreen::copyTo(Video& video) const {
  int rows = std::min(rows_, Video::kRows), columns = std::min(columns_, Video::kColumns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // A Braille character (a player's displays) is a dot cell, its half block beside.
      VTermScreenCell c{};
      const uint8_t dots =
          vterm_screen_get_cell(screen_, VTermPos{row, column}, &c) ? brailleDots(c.chars[0]) : 0;
      Cell shown = cell(column, row);
      // The low four dot bits are the upper two rows, the high four the lower two. Dots in both
      // halves give the full block 219, otherwise the upper half 223 or lower half 220.
      if (dots) shown.ch = (dots & 0x0F) && (dots & 0xF0) ? 219 : (dots & 0x0F) ? 223 : 220;
      video.setDotCell(column, row, shown, dots);
    }
  }
  video.setCursor(std::min(cursorColumn(), columns - 1), cursorRow());
  video.setCursorVisible(cursorVisible_);
}

}  // namespace pc::window
