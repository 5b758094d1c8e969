/*
 * Draws a row for each visible channel from the frame info in the view input. The scroll position
 * is settled first, then drawChannel() puts a row together in a Line and shows it in one go. The
 * level bar comes from the sample data itself, which channelLevel() reads at the play position.
 * Rows past the last channel are written blank, so that nothing older stays on the screen.
 */
#include "player/views/channels_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "player/screen_text.h"
#include "player/views/line.h"
#include "player/views/notation.h"

namespace player {

namespace {

constexpr int kMaxVolume = 64;
constexpr uint8_t kPanDot = 250;   // ·
constexpr uint8_t kPanMark = 254;  // ■
constexpr int kPanCells = 5;

std::string instrumentName(const xmp_module_info& module, int instrument) {
  if (!module.mod || instrument < 0 || instrument >= module.mod->ins) return {};
  return std::string(fieldText(module.mod->xxi[instrument].name));
}

// Where each part of a row starts, for a row `width` cells wide.
struct Columns {
  int name, nameWidth, note, bar, barWidth, pan, effect;
};

Columns columnsFor(int width) {
  Columns c{};
  c.name = 6;
  // The name takes what the fixed parts leave. At 80 cells it gets 22, so the note is at 29, the
  // bar at 33, the panning at 50 and the effect at 58. At 60 cells it is held at 6 and the effect
  // starts at 42.
  c.nameWidth = std::clamp(width - 57, 6, 22);
  c.note = c.name + c.nameWidth + 1;
  c.bar = c.note + 4;
  c.barWidth = 16;
  c.pan = c.bar + c.barWidth + 1;
  c.effect = c.pan + kPanCells + 3;
  return c;
}

void drawPan(Line& line, int at, uint8_t attr, int pan) {
  line.text(at, attr, "l");
  // Dividing by 256 keeps the mark inside the five cells: 0 gives cell 0, 128 gives 2 and 255
  // gives 4.
  int mark = std::clamp(pan, 0, 255) * kPanCells / 256;
  for (int i = 0; i < kPanCells; ++i) line.cell(at + 1 + i, attr, i == mark ? kPanMark : kPanDot);
  line.text(at + 1 + kPanCells, attr, "r");
}

void drawChannel(CellRect area, int row, int channel, bool cursor, const ViewInput& input) {
  const Style& s = currentStyle();
  const xmp_channel_info& info = input.frame.channel_info[channel];
  const Columns c = columnsFor(area.columns);
  const bool muted = input.muted.test(channel);
  const bool sounding = info.period != 0 && info.volume > 0;

  Line line(area.columns, s.body);
  // The cursor: the channel's number on the highlight bar.
  char number[16];
  std::snprintf(number, sizeof number, "%2d ", channel + 1);
  line.text(0, cursor ? highlighted(s, s.value) : s.dim, number);
  if (sounding) {
    char instrument[16];
    // Shown counting from 1 and kept to two hex digits, so 255 wraps to 00.
    std::snprintf(instrument, sizeof instrument, "%02X", (info.instrument + 1) & 0xFF);
    line.text(3, s.label, instrument);
    line.text(c.name, s.body, instrumentName(input.module, info.instrument), c.nameWidth);
  }
  char note[4];
  noteName(sounding ? info.note : -1, note);
  line.text(c.note, sounding ? s.accent : s.dim, note);
  if (muted) {
    line.text(c.bar, s.note, "      muted", c.barWidth);
  } else {
    line.bar(c.bar, s.level, channelLevel(input.module, info), kMaxVolume, c.barWidth);
  }
  drawPan(line, c.pan, s.dim, info.pan);
  // On a narrow view the width left can be negative (40 columns less 42), and Line::text() then
  // draws nothing.
  line.text(c.effect, s.value, eventEffectName(info.event), area.columns - c.effect);
  line.show(area.left, row);
}

}  // namespace

int channelLevel(const xmp_module_info& module, const xmp_channel_info& info) {
  constexpr int kStretch = 256;
  if (!module.mod || info.period == 0 || info.volume == 0) return 0;
  if (info.sample >= module.mod->smp) return 0;
  const xmp_sample& sample = module.mod->xxs[info.sample];
  if (!sample.data || sample.len <= 0) return 0;
  bool wide = sample.flg & XMP_SAMPLE_16BIT;
  // A position past the sample's end becomes its length, so the loop below doesn't run and the
  // level is 0.
  int from = static_cast<int>(std::min<unsigned>(info.position, static_cast<unsigned>(sample.len)));
  int to = std::min(sample.len, from + kStretch);
  int peak = 0;
  for (int i = from; i < to; ++i) {
    // 16-bit values are brought down to the 8-bit range, so that the peak is at most 128 for both
    // kinds.
    int value = wide ? reinterpret_cast<const int16_t*>(sample.data)[i] / 256
                     : static_cast<int8_t>(sample.data[i]);
    peak = std::max(peak, value < 0 ? -value : value);
  }
  // A peak of 128 at volume 64 gives the full 64; a peak of 64 at volume 32 gives 16.
  return std::min(kMaxVolume, peak * std::min<int>(info.volume, kMaxVolume) / 128);
}

void drawChannelsView(CellRect area, const ViewInput& input, int cursor, int& top) {
  const Style& s = currentStyle();
  const int channels = std::clamp(input.channels, 0, XMP_MAX_CHANNELS);
  top = scrolledTop(top, cursor, area.rows, channels);
  for (int r = 0; r < area.rows; ++r) {
    const int channel = top + r;
    if (channel < channels) {
      drawChannel(area, area.top + r, channel, channel == cursor, input);
    } else {
      putText(area.left, area.top + r, s.body, "", area.columns);
    }
  }
}

}  // namespace player
