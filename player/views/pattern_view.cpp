/*
 * Draws the rows of a pattern around the playing one, with a block of columns for each channel
 * shown. drawPatternView settles which channels fit, moves the caller's `first`, and hands the
 * same window to drawHeader and drawRow. Both take their left edge from firstColumn, which keeps
 * the labels above their cells. Events are read through patternEvent, whose checks turn a missing
 * pattern, track or row into an empty cell.
 */
#include "player/views/pattern_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "player/views/line.h"
#include "player/views/notation.h"

namespace player {

namespace {

constexpr int kCellColumns = 13;     // "C-4 01 .. A0F"
constexpr int kChannelColumns = 14;  // a cell and the line before it
constexpr int kNumberColumns = 3;    // a row number and its blank
constexpr uint8_t kSeparator = 179;  // │

int patternRows(const xmp_module& module, int pattern) {
  // A result above 0 also means that the pattern's pointer is set; patternEvent relies on this.
  if (pattern < 0 || pattern >= module.pat || !module.xxp || !module.xxp[pattern]) return 0;
  return module.xxp[pattern]->rows;
}

std::string rowNumber(int row, int rows) {
  char text[16];
  // A pattern of 100 rows still fits two digits, as its last row is 99. With more, three digits
  // fill kNumberColumns and leave no blank.
  std::snprintf(text, sizeof text, rows > 100 ? "%03d" : "%02d", row);
  return text;
}

// Where the channel columns start, centring the whole in the area.
int firstColumn(int columns, int shown) {
  // The last 1 is the line that closes the last cell. In 80 columns with 5 channels, 6 + 70 + 1 =
  // 77 are used, the margin is 1 and the first line stands at column 4.
  int used = 2 * kNumberColumns + shown * kChannelColumns + 1;
  return std::max(0, (columns - used) / 2) + kNumberColumns;
}

void drawHeader(CellRect area, const ViewInput& input, int first, int shown, int cursor) {
  const Style& s = currentStyle();
  Line line(area.columns, s.body);
  int x = firstColumn(area.columns, shown);
  for (int i = 0; i < shown; ++i) {
    const int channel = first + i;
    char label[24];
    std::snprintf(label, sizeof label, input.muted.test(channel) ? "%d muted" : "Channel %d",
                  channel + 1);
    const int at = x + i * kChannelColumns + 1;
    const int length = static_cast<int>(std::string(label).size());
    uint8_t attr = input.muted.test(channel) ? s.note : s.label;
    // The cursor's colour replaces the muted one; the label's words still tell that the channel is
    // muted.
    if (channel == cursor) attr = highlighted(s, s.value);
    line.text(at, attr, "", kCellColumns);
    line.text(at + (kCellColumns - length) / 2, attr, label);
  }
  line.show(area.left, area.top);
}

void drawRow(CellRect area, int screenRow, const ViewInput& input, int pattern, int row, int rows,
             int first, int shown) {
  const Style& s = currentStyle();
  // Rows before the pattern's start or past its end are never highlighted and stay blank.
  const bool playing = row == input.frame.row && row >= 0 && row < rows;
  Line line(area.columns, playing ? highlighted(s, s.body) : s.body);
  if (row >= 0 && row < rows) {
    auto attr = [&](uint8_t a) { return playing ? highlighted(s, a) : a; };
    int x = firstColumn(area.columns, shown);
    const std::string number = rowNumber(row, rows);
    line.text(x - kNumberColumns, attr(s.dim), number, kNumberColumns);
    for (int i = 0; i < shown; ++i) {
      const int at = x + i * kChannelColumns;
      line.cell(at, attr(s.dim), kSeparator);
      const xmp_event event = patternEvent(*input.module.mod, pattern, row, first + i);
      const std::string cell = cellText(event);
      // Note, instrument, volume and effect, each in its colour; dots stay dim.
      const uint8_t colours[4] = {s.accent, s.label, s.level, s.value};
      // These follow cellText's layout, "C-4 01 .. A0F", and must change with it.
      const int starts[4] = {0, 4, 7, 10}, widths[4] = {3, 2, 2, 3};
      for (int part = 0; part < 4; ++part) {
        const std::string text = cell.substr(starts[part], widths[part]);
        const bool empty = text.find_first_not_of('.') == std::string::npos;
        line.text(at + 1 + starts[part], attr(empty ? s.dim : colours[part]), text);
      }
      // The blanks at 3, 6 and 9 belong to none of the four parts, so they are coloured on their
      // own.
      line.paint(at + 1 + 3, 1, attr(s.body));
      line.paint(at + 1 + 6, 1, attr(s.body));
      line.paint(at + 1 + 9, 1, attr(s.body));
    }
    const int end = x + shown * kChannelColumns;
    line.cell(end, attr(s.dim), kSeparator);
    line.text(end + 1, attr(s.dim), number, kNumberColumns);
  }
  line.show(area.left, screenRow);
}

}  // namespace

int patternChannelsFitting(int columns) {
  // At least 1 even in a narrow area, so that a page key in the pattern view still moves the
  // cursor.
  return std::max(1, (columns - 2 * kNumberColumns - 1) / kChannelColumns);
}

xmp_event patternEvent(const xmp_module& module, int pattern, int row, int channel) {
  if (row < 0 || row >= patternRows(module, pattern)) return {};
  if (channel < 0 || channel >= module.chn) return {};
  // A pattern holds no events itself, only the number of a track for each channel.
  const int track = module.xxp[pattern]->index[channel];
  if (track < 0 || track >= module.trk || !module.xxt || !module.xxt[track]) return {};
  // A track has its own row count, which can be smaller than the pattern's, and its events end
  // there.
  if (row >= module.xxt[track]->rows) return {};
  return module.xxt[track]->event[row];
}

void drawPatternView(CellRect area, const ViewInput& input, int cursor, int& first) {
  const Style& s = currentStyle();
  if (area.empty()) return;
  // input.muted has XMP_MAX_CHANNELS bits and its test() throws beyond them, so the count is
  // capped before drawHeader asks.
  const int channels = std::clamp(input.channels, 0, XMP_MAX_CHANNELS);
  const int shown = std::min(channels, patternChannelsFitting(area.columns));
  first = scrolledTop(first, cursor, shown, channels);
  if (!input.module.mod || shown <= 0) {
    for (int r = 0; r < area.rows; ++r) putText(area.left, area.top + r, s.body, "", area.columns);
    return;
  }
  drawHeader(area, input, first, shown, cursor);
  const int pattern = input.frame.pattern;
  const int rows = patternRows(*input.module.mod, pattern);
  // The playing row in the middle of the rows below the header.
  const int middle = (area.rows - 1) / 2;
  for (int r = 1; r < area.rows; ++r) {
    // With 18 rows in the area, middle is 8 and the playing row falls on r = 9, with eight rows
    // above it and eight below.
    const int row = input.frame.row + (r - 1 - middle);
    drawRow(area, area.top + r, input, pattern, row, rows, first, shown);
  }
}

}  // namespace player
