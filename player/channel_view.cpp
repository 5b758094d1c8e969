/*
 * Draws the channel list, one cell per channel, filling each screen column downwards before the
 * next. A cell holds the channel number, instrument name, note and a level bar, the level being
 * measured from the sample data about to play. A channel with no period or no volume keeps its
 * number but shows dimmed dashes, no name and an empty bar.
 */
#include "player/channel_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/video.h"
#include "player/screen_text.h"

namespace player {

namespace {

constexpr int kMaxVolume = 64;

// The instrument's name as stored: bytes up to the first NUL, each shown as its glyph.
std::string instrumentName(const xmp_module_info& module, int instrument) {
  if (!module.mod || instrument < 0 || instrument >= module.mod->ins) return {};
  const char* name = module.mod->xxi[instrument].name;
  // The size bound ends the count when a name fills its array and has no NUL.
  size_t length = 0;
  while (length < sizeof module.mod->xxi[instrument].name && name[length]) ++length;
  return std::string(name, length);
}

// How loud the channel sounds now, 0 to 64: the largest swing of its sample over the
// next stretch from its play position, at its volume.
int channelLevel(const xmp_module_info& module, const xmp_channel_info& info) {
  constexpr int kStretch = 256;
  if (!module.mod || info.period == 0 || info.volume == 0) return 0;
  if (info.sample >= module.mod->smp) return 0;
  const xmp_sample& sample = module.mod->xxs[info.sample];
  if (!sample.data || sample.len <= 0) return 0;
  bool wide = sample.flg & XMP_SAMPLE_16BIT;
  // A position past the end is pulled back to the sample's length, which leaves the loop nothing
  // to read and the level at 0.
  int from = static_cast<int>(std::min<unsigned>(info.position, static_cast<unsigned>(sample.len)));
  int to = std::min(sample.len, from + kStretch);
  int peak = 0;
  for (int i = from; i < to; ++i) {
    // 16-bit values are brought down to the 8-bit range, so the peak is at most 128 for either
    // kind.
    int value = wide ? reinterpret_cast<const int16_t*>(sample.data)[i] / 256
                     : static_cast<int8_t>(sample.data[i]);
    peak = std::max(peak, value < 0 ? -value : value);
  }
  // A peak of 128 at volume 64 gives the full 64; a peak of 64 at volume 32 gives 16.
  return std::min(kMaxVolume, peak * std::min<int>(info.volume, kMaxVolume) / 128);
}

void drawChannel(int column, int row, int width, int channel, const xmp_module_info& module,
                 const xmp_channel_info& info) {
  const Style& s = currentStyle();
  bool sounding = info.period != 0 && info.volume > 0;
  char number[16];
  std::snprintf(number, sizeof number, "%2d ", channel + 1);
  putText(column, row, s.dim, number, 3);
  // The fields add up to the cell width: at width 40 they are number 3, name 13, gap 1, note 3,
  // gap 1, bar 18 and a closing blank.
  int nameWidth = std::clamp(width / 3, 6, 22);
  putText(column + 3, row, sounding ? s.body : s.dim,
          sounding ? instrumentName(module, info.instrument) : std::string(), nameWidth);
  char note[4];
  noteName(sounding ? info.note : -1, note);
  int noteColumn = column + 3 + nameWidth + 1;
  putText(noteColumn - 1, row, s.body, " ", 1);
  putText(noteColumn, row, sounding ? s.accent : s.dim, note, 3);
  int barColumn = noteColumn + 4;
  putText(barColumn - 1, row, s.body, " ", 1);
  int barWidth = column + width - barColumn - 1;
  putBar(barColumn, row, s.level, channelLevel(module, info), kMaxVolume, barWidth);
  putText(column + width - 1, row, s.body, " ", 1);
}

}  // namespace

void noteName(int note, char out[4]) {
  static constexpr const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                             "F#", "G-", "G#", "A-", "A#", "B-"};
  // The buffer holds three characters and the NUL, so 119 ("B-9") is the last note that fits; 120
  // would need a two-digit octave.
  if (note < 0 || note >= 120) {
    std::snprintf(out, 4, "---");
    return;
  }
  std::snprintf(out, 4, "%s%d", kNames[note % 12], note / 12);
}

void drawChannelView(const BodyArea& area, const xmp_module_info& module,
                     const xmp_frame_info& frame, int channels) {
  const Style& s = currentStyle();
  // The upper limit keeps the channel index inside the frame's channel_info array.
  channels = std::clamp(channels, 0, XMP_MAX_CHANNELS);
  // Both divisions round up, and area.rows must be above zero. With 18 rows, 20 channels take two
  // columns of 10, so channel index 10 heads the second; no channels still gives one column, drawn
  // empty.
  int columns = std::max(1, (channels + area.rows - 1) / area.rows);
  int width = pc::Video::kColumns / columns;
  int perColumn = (channels + columns - 1) / std::max(columns, 1);
  for (int row = 0; row < area.rows; ++row) {
    for (int c = 0; c < columns; ++c) {
      int channel = c * perColumn + row;
      int column = c * width;
      // The last column takes what the division left over: three columns are 26, 26 and 28 wide.
      int cellWidth = c == columns - 1 ? pc::Video::kColumns - column : width;
      if (row < perColumn && channel < channels) {
        drawChannel(column, area.top + row, cellWidth, channel, module,
                    frame.channel_info[channel]);
      } else {
        putText(column, area.top + row, s.body, "", cellWidth);
      }
    }
  }
}

}  // namespace player
