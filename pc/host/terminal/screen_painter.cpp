#include "pc/host/terminal/screen_painter.h"

#include <string_view>

#include "pc/host/dot_text.h"
#include "pc/host/text_look.h"

namespace pc::term {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order.
constexpr uint8_t kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void number(std::string& out, int n) { out += std::to_string(n); }

// CSI n <final>, with n left out where it is 1.
void relative(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) number(out, n);
  out += final;
}

void horizontal(std::string& out, int by) {
  if (by != 0) relative(out, by > 0 ? by : -by, by > 0 ? 'C' : 'D');
}

}  // namespace

ScreenPainter::ScreenPainter(TerminalCaps caps, bool centred)
    : caps_(caps), glyphs_(caps.glyphs ? caps.glyphs : sharedUtf8Glyphs()), centred_(centred) {}

void ScreenPainter::resize(int columns, int rows) {
  columns_ = columns > 0 ? columns : 80;
  rows_ = rows > 0 ? rows : 25;
  invalidate();
}

void ScreenPainter::invalidate() {
  // An unknown view makes the next paint clear the terminal and write each cell; the -1 values
  // make it send the cursor's visibility and the character set again.
  shown_ = View::Unknown;
  penKnown_ = false;
  atColumn_ = atRow_ = -1;
  cursorShown_ = -1;
  lineDrawing_ = -1;
}

// Terminal coordinates start at 1 and an omitted one means 1: column 4, row 2 gives ESC[3;5H,
// column 4, row 0 gives ESC[;5H, and the corner just ESC[H.
void ScreenPainter::moveTo(std::string& out, int column, int row) {
  out += "\x1b[";
  if (row > 0) number(out, row + 1);
  if (column > 0) {
    out += ';';
    number(out, column + 1);
  }
  out += 'H';
}

std::string ScreenPainter::cursorMove(int fromColumn, int fromRow, int column, int row,
                                      bool lineFeeds) {
  std::string best;
  moveTo(best, column, row);
  if (fromColumn < 0 || fromRow < 0) return best;
  std::string vertical;
  if (row != fromRow)
    relative(vertical, row > fromRow ? row - fromRow : fromRow - row, row > fromRow ? 'B' : 'A');
  // Where output is not post-processed, a line feed goes down a row and keeps the column:
  // a byte where the sequence takes three or four.
  if (lineFeeds && row > fromRow && static_cast<size_t>(row - fromRow) < vertical.size())
    vertical.assign(row - fromRow, '\n');
  std::string across = vertical, fromStart = vertical + '\r';
  horizontal(across, column - fromColumn);
  horizontal(fromStart, column);
  for (const std::string* candidate : {&across, &fromStart}) {
    if (candidate->size() < best.size()) best = *candidate;
  }
  return best;
}

bool ScreenPainter::useDotShape(const Video& video) {
  const DotShape shape = glyphs_->utf8 ? video.dotShape() : DotShape::None;
  if (shape == dotShape_) return false;
  dotShape_ = shape;
  for (int dots = 0; dots < 256; ++dots) {
    dotText_[dots] = dotCharacterUtf8(shape, static_cast<uint8_t>(dots));
  }
  return true;
}

const std::string& ScreenPainter::textOf(const Look& look) const {
  return look.dots ? dotText_[look.dots] : glyphs_->text[look.ch];
}

ScreenPainter::Look ScreenPainter::lookOf(const Video& video, int column, int row) const {
  const Cell cell = video.cell(column, row);
  // Without colours every screen shows as the monochrome adapter would show it.
  bool noColour = caps_.colours == ColourSupport::None;
  TextLook t =
      textLook(cell.attr, noColour || video.mode() == kModeMonoText, video.brightBackground());
  Look look{cell.ch, t.fg, t.bg, 0};
  if (t.underline) look.flags |= kUnderline;
  if (t.blink) look.flags |= kBlink;
  if (noColour && look.fg == look.bg) return Look{' ', 7, 0, 0};  // invisible: a blank
  // A dot cell shows its dots where the terminal writes them (UTF-8), else its character.
  if (dotShape_ != DotShape::None && video.dots(column, row)) {
    look.ch = 0;
    look.dots = video.dots(column, row);
    return look;
  }
  if (glyphs_->solid[look.ch]) std::swap(look.fg, look.bg);
  return look;
}

ScreenPainter::Pen ScreenPainter::penOf(const Look& look) const {
  Pen pen{look.fg, look.bg, look.flags};
  switch (caps_.colours) {
    case ColourSupport::None:
      // Grey, white and black only (the monochrome look): inverse and intensity.
      pen.flags &= kBlink | kUnderline;
      if (look.bg != 0) pen.flags |= kReverse;
      if (look.fg == 15 || look.bg == 15) pen.flags |= kBold;
      pen.fg = 7;
      pen.bg = 0;
      break;
    case ColourSupport::Eight:
      // Bold shows as a bright foreground; bright backgrounds are out of reach.
      if (pen.fg >= 8) pen.flags |= kBold;
      pen.fg &= 7;
      pen.bg &= 7;
      break;
    default: break;
  }
  return pen;
}

void ScreenPainter::colourCode(std::string& out, const Video& video, uint8_t index,
                               bool background) const {
  // Codes 39 and 49 select the terminal's own colours. Tested first, so this also holds for exact
  // RGB.
  if (caps_.defaultColours && index == (background ? 0 : 7)) {
    out += background ? "49" : "39";
    return;
  }
  if (caps_.colours == ColourSupport::Direct) {
    Rgb rgb = video.colour(index);
    out += background ? "48;2;" : "38;2;";
    number(out, rgb.r);
    out += ';';
    number(out, rgb.g);
    out += ';';
    number(out, rgb.b);
    return;
  }
  int base = background ? 40 : 30;
  // The bright half lies 60 higher: index 12 as a background is 40 + 60 + kAnsi[4] = 101.
  if (index >= 8) base += 60;
  number(out, base + kAnsi[index & 7]);
}

void ScreenPainter::glyph(std::string& out, const Look& look, int& lineDrawing) const {
  if (!glyphs_->utf8) {
    int wanted = glyphs_->lineDrawing[look.ch] ? 1 : 0;
    if (lineDrawing != wanted) {
      out += wanted ? glyphs_->enterLineDrawing : glyphs_->leaveLineDrawing;
      lineDrawing = wanted;
    }
  }
  out += textOf(look);
}

bool ScreenPainter::fits(const Look& look, int index) const {
  if (!penKnown_) return false;
  const Pen wanted = penOf(look);
  if (wanted == pen_) return true;
  // A blank shows only its background: any foreground does, unless inverse, an
  // underline or the cursor (drawn in the cell's foreground) would show it.
  return look.dots == 0 && index != cursorCell_ && textOf(look) == " " && wanted.bg == pen_.bg &&
         !((wanted.flags | pen_.flags) & (kReverse | kUnderline));
}

void ScreenPainter::setPen(std::string& out, const Video& video, Pen pen, bool& known,
                           Pen& current) const {
  if (known && pen == current) return;
  // Flags are switched off only by a full reset, after which the remaining flags and both colours
  // must be sent again. From bold and blink to blink alone, the parts are 0, 5 and the two
  // colours; the other way round, with the same colours, just 1.
  bool reset = !known || (current.flags & ~pen.flags);
  out += "\x1b[";
  bool first = true;
  auto part = [&](auto&& write) {
    if (!first) out += ';';
    first = false;
    write();
  };
  if (reset) part([&] { out += '0'; });
  uint8_t newFlags = reset ? pen.flags : (pen.flags & ~current.flags);
  if (newFlags & kBold) part([&] { out += '1'; });
  if (newFlags & kUnderline) part([&] { out += '4'; });
  if (newFlags & kBlink) part([&] { out += '5'; });
  if (newFlags & kReverse) part([&] { out += '7'; });
  if (caps_.colours != ColourSupport::None) {
    if (reset || pen.fg != current.fg) part([&] { colourCode(out, video, pen.fg, false); });
    if (reset || pen.bg != current.bg) part([&] { colourCode(out, video, pen.bg, true); });
  }
  out += 'm';
  known = true;
  current = pen;
}

void ScreenPainter::notice(std::string& out, const char* text) {
  // Left before any text goes out, or the letters could show as line-drawing characters.
  if (!glyphs_->utf8 && lineDrawing_ != 0) out += glyphs_->leaveLineDrawing;
  lineDrawing_ = 0;
  out += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  penKnown_ = false;
  cursorShown_ = 0;
  // Word-wrapped to the terminal's width, from the top left.
  std::string_view rest(text);
  int row = 0;
  // One column stays free, so a line of the notice does not reach the right margin.
  int width = columns_ > 1 ? columns_ - 1 : 1;
  while (!rest.empty() && row < rows_) {
    size_t take = rest.size();
    if (take > static_cast<size_t>(width)) {
      // The search includes the position just past the width, so a line that fits exactly before a
      // blank is kept whole. Without a usable blank the word is cut at the width, which also
      // ensures that each pass takes something.
      take = rest.rfind(' ', width);
      if (take == std::string_view::npos || take == 0) take = width;
    }
    moveTo(out, 0, row++);
    out.append(rest.substr(0, take));
    rest.remove_prefix(take);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  atColumn_ = atRow_ = -1;
}

void ScreenPainter::placeCursor(std::string& out, int column, int row, int index) {
  if (atRow_ == row && atColumn_ == column) return;
  const std::string move = cursorMove(atColumn_, atRow_, column, row, lineFeeds_);
  // The unchanged cells between here and there, written again in the pen the terminal
  // has now, where that costs less than the move.
  const int gap = column - atColumn_;
  bool rewrite = atRow_ == row && gap > 0 && atColumn_ >= originColumn_;
  size_t bytes = 0;
  for (int k = index - gap; rewrite && k < index; ++k) {
    const Look& shown = cells_[k];
    bytes += textOf(shown).size();
    rewrite = bytes < move.size() && fits(shown, k) &&
              (glyphs_->utf8 || (glyphs_->lineDrawing[shown.ch] ? 1 : 0) == lineDrawing_);
  }
  if (rewrite) {
    for (int k = index - gap; k < index; ++k) out += textOf(cells_[k]);
  } else {
    out += move;
  }
  atColumn_ = column;
  atRow_ = row;
}

void ScreenPainter::paint(const Video& video, const Mouse& mouse, std::string& out) {
  const bool newShape = useDotShape(video);
  cursorCell_ =
      video.cursorVisible() ? video.cursorRow() * Video::kColumns + video.cursorColumn() : -1;
  View view = View::Screen;
  if (video.graphics()) {
    view = View::Graphics;
  } else if (columns_ < Video::kColumns || rows_ < Video::kRows) {
    view = View::TooSmall;
  }
  if (view != View::Screen) {
    if (shown_ == view) return;
    shown_ = view;
    if (view == View::Graphics) {
      notice(out,
             "This program has switched to a graphics mode, which a terminal cannot "
             "show. Run it in a window with PC_DISPLAY=window.");
    } else {
      std::string text = "Please make the terminal at least 80 x 25 characters large (it is " +
                         std::to_string(columns_) + " x " + std::to_string(rows_) + " now).";
      notice(out, text.c_str());
    }
    return;
  }

  bool full = shown_ != View::Screen;
  if (full) {
    originColumn_ = centred_ ? (columns_ - Video::kColumns) / 2 : 0;
    originRow_ = centred_ ? (rows_ - Video::kRows) / 2 : 0;
    out += "\x1b[0m\x1b[H\x1b[2J";
    penKnown_ = false;
    atColumn_ = atRow_ = 0;
    shown_ = View::Screen;
  }

  int pointer = -1;
  if (pointerReported_ && mouse.visible() && mouse.x() >= 0 && mouse.x() < Video::kColumns &&
      mouse.y() >= 0 && mouse.y() < Video::kRows) {
    pointer = mouse.y() * Video::kColumns + mouse.x();
  }
  // A cell the video has not marked since the last frame shows what the terminal has:
  // only marked cells (and the pointer's old and new cell) are looked at again.
  const Video::Damage& damage = video.damage();
  const bool everyCell = full || newShape || damage.all || damage.palette;
  auto changed = [&](int index) {
    return everyCell || damage.cells.test(index) || index == pointer || index == pointerCell_;
  };
  std::array<Look, Video::kColumns> looks;
  for (int row = 0; row < Video::kRows; ++row) {
    const int termRow = originRow_ + row;
    const int rowStart = row * Video::kColumns;
    bool rowChanged = false;
    for (int c = 0; c < Video::kColumns; ++c) {
      if (!changed(rowStart + c)) {
        looks[c] = cells_[rowStart + c];
        continue;
      }
      rowChanged = true;
      looks[c] = lookOf(video, c, row);
      if (rowStart + c == pointer) std::swap(looks[c].fg, looks[c].bg);
    }
    if (!rowChanged) continue;
    int column = 0;
    while (column < Video::kColumns) {
      const int index = rowStart + column;
      const Look& look = looks[column];
      if (!full && cells_[index] == look) {
        ++column;
        continue;
      }
      const std::string& text = textOf(look);
      // REP only after an ASCII character: some terminals (tmux) repeat no other.
      const bool repeatable = caps_.repeat && text.size() == 1 &&
                              static_cast<unsigned char>(text[0]) < 0x80 &&
                              (glyphs_->utf8 || !glyphs_->lineDrawing[look.ch]);
      // The run of changed cells that show the same from here on; with REP it goes on
      // over unchanged ones of the same look up to the last changed one.
      int run = 1;
      for (int c = column + 1; c < Video::kColumns && looks[c] == look; ++c) {
        const bool changed = full || !(cells_[rowStart + c] == look);
        if (changed && run == c - column) {
          ++run;
        } else if (changed && repeatable) {
          run = c - column + 1;
        } else if (!repeatable) {
          break;
        }
      }
      const int termColumn = originColumn_ + column;
      placeCursor(out, termColumn, termRow, index);
      if (!fits(look, index)) setPen(out, video, penOf(look), penKnown_, pen_);
      glyph(out, look, lineDrawing_);
      const std::string repeat = "\x1b[" + std::to_string(run - 1) + "b";
      if (repeatable && run > 1 && repeat.size() < static_cast<size_t>(run - 1)) {
        out += repeat;
      } else {
        for (int k = 1; k < run; ++k) out += text;
      }
      for (int k = 0; k < run; ++k) cells_[index + k] = look;
      atRow_ = termRow;
      atColumn_ = termColumn + run;
      if (atColumn_ >= columns_) atColumn_ = atRow_ = -1;  // at the margin: place unknown
      column += run;
    }
  }

  pointerCell_ = pointer;

  bool cursor = video.cursorVisible();
  if (cursor) {
    int termColumn = originColumn_ + video.cursorColumn();
    int termRow = originRow_ + video.cursorRow();
    if (atRow_ != termRow || atColumn_ != termColumn) {
      moveTo(out, termColumn, termRow);
      atRow_ = termRow;
      atColumn_ = termColumn;
    }
  }
  if (cursorShown_ != static_cast<int>(cursor)) {
    out += cursor ? "\x1b[?25h" : "\x1b[?25l";
    cursorShown_ = cursor;
  }
}

std::string ScreenPainter::rowsAsLines(const Video& video, int lastRow, int lastColumn) const {
  std::string out;
  if (video.graphics()) return out;
  bool known = false;
  Pen pen;
  int lineDrawing = -1;
  for (int row = 0; row <= lastRow && row < Video::kRows; ++row) {
    int end = row == lastRow ? lastColumn : Video::kColumns;
    // Trailing blanks on black are left off, so that the terminal's own colours show.
    while (end > 0) {
      Look look = lookOf(video, end - 1, row);
      if (!(look.ch == ' ' || look.ch == 0 || look.ch == 255) || look.bg != 0 ||
          (look.flags & kUnderline)) {
        break;
      }
      --end;
    }
    for (int column = 0; column < end; ++column) {
      Look look = lookOf(video, column, row);
      setPen(out, video, penOf(look), known, pen);
      glyph(out, look, lineDrawing);
    }
    if (known) out += "\x1b[0m";
    known = false;
    if (row < lastRow) out += "\r\n";
  }
  if (lineDrawing == 1) out += glyphs_->leaveLineDrawing;
  return out;
}

}  // namespace pc::term
