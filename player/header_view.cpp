/*
 * Paints the seven header rows from the song's facts, the settings the listener changes and
 * libxmp's frame info. drawHeader() is the entry: it writes some rows itself and leaves the others
 * to helpers. Most rows are laid out left to right with a running column and a fixed width per
 * field, so changing one width shifts what follows and shrinks the last field. Nothing is kept
 * here between calls; a call draws the whole header again.
 */
#include "player/header_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "pc/video.h"
#include "player/screen_text.h"

namespace player {

namespace {

constexpr int kWidth = pc::Video::kColumns;
constexpr int kLabelWidth = 9;
constexpr int kFormatColumn = 37;
constexpr uint8_t kRuleLine = 196;

// `format` must take exactly one int; snprintf() cuts a result longer than 31 characters.
std::string number(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "44,100 Hz"
std::string rateText(int rate) {
  char text[32];
  // The remainder is padded to three digits: 8000 gives "8,000 Hz", not "8,0 Hz".
  std::snprintf(text, sizeof text, "%d,%03d Hz", rate / 1000, rate % 1000);
  return text;
}

// A label and its value from `column` on, up to `width` cells together.
void labelled(int column, int row, const char* label, std::string_view value, int width) {
  const Style& s = currentStyle();
  putText(column, row, s.label, label, kLabelWidth);
  putText(column + kLabelWidth, row, s.value, value, width - kLabelWidth);
}

void drawTopLine(const HeaderFacts& facts) {
  const Style& s = currentStyle();
  // Bytes 1B and 1A are the left and right arrow glyphs of code page 437.
  static constexpr std::string_view kKeys = "Esc/q stop  Space pause  \x1b\x1a order  +- volume ";
  int column = putField(0, 0, s.bar, " PULS  ");
  if (facts.songCount > 1) {
    column = putField(
        column, 0, s.bar,
        std::to_string(facts.songNumber) + " of " + std::to_string(facts.songCount) + "  ");
  }
  // The key help takes 45 cells, so a prefix that ends at column 7 leaves the title 80 - 7 - 45 =
  // 28.
  int titleWidth = kWidth - column - static_cast<int>(kKeys.size());
  putText(column, 0, s.bar, facts.title, titleWidth);
  putText(kWidth - static_cast<int>(kKeys.size()), 0, s.bar, kKeys, static_cast<int>(kKeys.size()));
}

void drawPosition(const HeaderFacts& facts, const xmp_frame_info& frame) {
  const Style& s = currentStyle();
  int row = 3;
  // The order is shown from 1, but the row from 0: a 64-row pattern runs from 0/64 to 63/64.
  std::string order = number("%d", frame.pos + 1) + "/" + number("%d", facts.orders);
  std::string rows = number("%d", frame.row) + "/" + number("%d", frame.num_rows);
  putText(0, row, s.label, "Order", kLabelWidth);
  int column = kLabelWidth;
  putText(column, row, s.value, order, 9);
  column += 9;
  putText(column, row, s.label, "Pattern", 8);
  putText(column + 8, row, s.value, number("%d", frame.pattern), 5);
  column += 13;
  putText(column, row, s.label, "Row", 4);
  putText(column + 4, row, s.value, rows, 8);
  column += 12;
  putText(column, row, s.label, "Speed", 6);
  putText(column + 6, row, s.value, number("%d", frame.speed), 4);
  column += 10;
  putText(column, row, s.label, "Tempo", 6);
  putText(column + 6, row, s.value, number("%d", frame.bpm), 5);
  column += 11;
  std::string sequence;
  if (facts.sequences > 1) {
    sequence =
        "sequence " + std::to_string(frame.sequence + 1) + " of " + std::to_string(facts.sequences);
  }
  // The fields before add up to column 64, which leaves 16 cells; "sequence 1 of 9" takes 15.
  putText(column, row, s.accent, sequence, kWidth - column);
}

void drawTime(const HeaderState& state, const xmp_frame_info& frame) {
  const Style& s = currentStyle();
  int row = 4;
  int total = std::max(frame.total_time, 0);
  std::string times = clockText(frame.time) + " / " + clockText(total);
  putText(0, row, s.label, "Time", kLabelWidth);
  putText(kLabelWidth, row, s.value, times, 16);
  int barColumn = kLabelWidth + 16;
  int barWidth = 30;
  // The time is capped at the total, so the bar is full at most, while the clock beside it shows
  // the time uncapped.
  putBar(barColumn, row, s.value, std::min(frame.time, total), total, barWidth, 176);
  int column = barColumn + barWidth;
  putText(column, row, s.accent, state.paused ? "  Paused" : "  Playing", 10);
  column += 10;
  // The column is 65 here, which leaves the 15 cells that kMuteSummaryWidth states; change this
  // row's widths and that constant together.
  putText(column, row, s.accent, state.mutes, kWidth - column);
}

// Volume, separation, loop, rate and where the sound goes.
void drawSettings(const HeaderFacts& facts, const HeaderState& state) {
  const Style& s = currentStyle();
  int row = 5;
  putText(0, row, s.label, "Volume", kLabelWidth);
  putText(kLabelWidth, row, s.value, number("%d%%", state.volume), 6);
  int column = kLabelWidth + 6;
  putText(column, row, s.label, "Stereo", 7);
  putText(column + 7, row, s.value, number("%d%%", state.separation), 5);
  column += 12;
  putText(column, row, s.label, "Loop", 5);
  putText(column + 5, row, state.loop ? s.accent : s.value, state.loop ? "on" : "off", 4);
  column += 9;
  putText(column, row, s.label, "Rate", kLabelWidth);
  putText(column + kLabelWidth, row, s.value, rateText(facts.rate), 10);
  column += kLabelWidth + 10;
  putText(column, row, facts.soundDevice ? s.label : s.note, facts.sound, kWidth - column);
}

}  // namespace

// Whole words go from the end until name and count fit, then an unclosed bracket, then trailing
// punctuation. "Protracker (M.K. module)" with 4 channels in 30 cells has room for 18: "Protracker
// (M.K." fits, loses its open bracket and the space, and gives "Protracker, 4 channels".
std::string formatLine(std::string_view format, int channels, int width) {
  std::string count = ", " + std::to_string(channels) + (channels == 1 ? " channel" : " channels");
  int room = width - static_cast<int>(count.size());
  std::string name(format);
  while (static_cast<int>(name.size()) > room) {
    size_t space = name.find_last_of(' ');
    if (space == std::string::npos || space == 0) {
      // With no word left to drop, the name is cut by bytes; max() keeps the size from going
      // negative where the count alone is wider than `width`.
      name.resize(static_cast<size_t>(std::max(room, 0)));
      break;
    }
    name.resize(space);
  }
  // A bracket left open by the cut goes with what it opened.
  if (name.size() < format.size()) {
    size_t open = name.rfind('(');
    if (open != std::string::npos && name.find(')', open) == std::string::npos) name.resize(open);
  }
  // Runs for uncut names too, so that no separator stands right before the count's own comma.
  while (!name.empty() && std::string_view(" ,(-:/").find(name.back()) != std::string_view::npos) {
    name.pop_back();
  }
  return name + count;
}

void drawHeader(const HeaderFacts& facts, const HeaderState& state, const xmp_frame_info& frame) {
  const Style& s = currentStyle();
  drawTopLine(facts);

  // The title, then the format with its channel count in the 36 cells left of it.
  labelled(0, 1, "Song", facts.title, kFormatColumn);
  putText(kFormatColumn, 1, s.label, "Format", 7);
  putText(kFormatColumn + 7, 1, s.value,
          formatLine(facts.format, facts.channels, kWidth - kFormatColumn - 7),
          kWidth - kFormatColumn - 7);

  // The DOS name and the file's own name, a two-headed arrow between them.
  std::string names =
      facts.dosName.empty() ? facts.hostName : facts.dosName + "  \x1d  " + facts.hostName;
  labelled(0, 2, "File", names, kWidth);

  drawPosition(facts, frame);
  drawTime(state, frame);

  drawSettings(facts, state);

  // The last header row: a rule, with the installed variant in it.
  int row = 6;
  fill(0, row, s.rule, kRuleLine, 2);
  // At most 74 characters and two spaces from column 2 end before column 78, so the rule still
  // closes the row.
  int column = putField(2, row, facts.variantNote ? s.note : s.label,
                        " " + facts.variant.substr(0, kWidth - 6) + " ");
  fill(column, row, s.rule, kRuleLine, kWidth - column);
}

}  // namespace player
