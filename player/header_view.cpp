/*
 * Draws the player's header into screen rows 0 to 6, from facts about the song and player, the
 * volume and pause state, and the current frame. drawHeader() goes down the rows and leaves the
 * key line, the position and the time to helpers. Fields sit at fixed columns, and each gets a
 * width that ends where the next begins, so a change to one width means moving the fields to its
 * right.
 */
#include "player/header_view.h"

#include <algorithm>
#include <cstdio>

#include "pc/video.h"
#include "player/screen_text.h"

namespace player {

namespace {

constexpr int kWidth = pc::Video::kColumns;
constexpr int kLabelWidth = 9;
constexpr uint8_t kRuleLine = 196;

// `format` must take exactly one int; a result longer than 31 characters is cut.
std::string number(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "44,100 Hz"
std::string rateText(int rate) {
  char text[32];
  // The padding keeps the zeros of the last three digits: 22050 gives "22,050 Hz", where a plain
  // %d would give "22,50 Hz".
  std::snprintf(text, sizeof text, "%d,%03d Hz", rate / 1000, rate % 1000);
  return text;
}

// A label and its value from `column` on, up to `width` cells together.
void labelled(int column, int row, const char* label, std::string_view value, int width) {
  const Style& s = currentStyle();
  putText(column, row, s.label, label, kLabelWidth);
  // The label's 9 cells come out of `width`: a field of 40 leaves 31 for the value.
  putText(column + kLabelWidth, row, s.value, value, width - kLabelWidth);
}

void drawTopLine(const HeaderFacts& facts) {
  const Style& s = currentStyle();
  static constexpr std::string_view kKeys = "Esc/q stop  Space pause  \x1b\x1a order  +- volume ";
  int column = putField(0, 0, s.bar, " PULS  ");
  // The title gets what is left between the program's name and the keys, which stand against the
  // right edge.
  int titleWidth = kWidth - column - static_cast<int>(kKeys.size());
  putText(column, 0, s.bar, facts.title, titleWidth);
  putText(kWidth - static_cast<int>(kKeys.size()), 0, s.bar, kKeys, static_cast<int>(kKeys.size()));
}

void drawPosition(const HeaderFacts& facts, const xmp_frame_info& frame) {
  const Style& s = currentStyle();
  int row = 3;
  // The order is shown counting from 1, while the row below is shown as the frame gives it.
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
  // The fields before this one take 9 + 9 + 13 + 12 + 10 = 53 cells, so the tempo's value has the
  // remaining 21.
  putText(column + 6, row, s.value, number("%d", frame.bpm), kWidth - column - 6);
}

void drawTime(const HeaderState& state, const xmp_frame_info& frame) {
  const Style& s = currentStyle();
  int row = 4;
  // A negative total counts as 0, for the clock text and the bar alike.
  int total = std::max(frame.total_time, 0);
  std::string times = clockText(frame.time) + " / " + clockText(total);
  putText(0, row, s.label, "Time", kLabelWidth);
  putText(kLabelWidth, row, s.value, times, 16);
  int barColumn = kLabelWidth + 16;
  int barWidth = 40;
  // The time is capped at the total so that the bar's value stays within its range. The bar takes
  // columns 25 to 64, and the state text has the last 15.
  putBar(barColumn, row, s.value, std::min(frame.time, total), total, barWidth, 176);
  putText(barColumn + barWidth, row, s.accent, state.paused ? "  Paused" : "  Playing",
          kWidth - barColumn - barWidth);
}

}  // namespace

void drawHeader(const HeaderFacts& facts, const HeaderState& state, const xmp_frame_info& frame) {
  const Style& s = currentStyle();
  drawTopLine(facts);

  labelled(0, 1, "Song", facts.title, 40);
  labelled(40, 1, "Format", facts.format + ", " + number("%d", facts.channels) + " channels", 40);

  // The DOS name and the file's own name, a two-headed arrow between them.
  std::string names =
      facts.dosName.empty() ? facts.hostName : facts.dosName + "  \x1d  " + facts.hostName;
  labelled(0, 2, "File", names, kWidth);

  drawPosition(facts, frame);
  drawTime(state, frame);

  std::string volume = number("%d%%", state.volume);
  labelled(0, 5, "Volume", volume, 18);
  labelled(18, 5, "Rate", rateText(facts.rate), 20);
  // The text in `sound` tells why when there is no device, and the note style sets it apart from
  // the ordinary label.
  putText(38, 5, facts.soundDevice ? s.label : s.note, facts.sound, kWidth - 38);

  // The last header row: a rule, with the installed variant in it.
  int row = 6;
  // Two cells of rule come first, then the variant between blanks. Cut to 74 characters, it takes
  // at most 76 cells with its blanks and ends by column 77, which leaves at least two cells of
  // rule on the right.
  fill(0, row, s.rule, kRuleLine, 2);
  int column = putField(2, row, facts.variantNote ? s.note : s.label,
                        " " + facts.variant.substr(0, kWidth - 6) + " ");
  fill(column, row, s.rule, kRuleLine, kWidth - column);
}

}  // namespace player
