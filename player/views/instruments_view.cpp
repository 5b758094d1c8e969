/*
 * Flattens the module's instruments into a list of rows and draws the part that fits below a
 * heading. instrumentRows() decides the order, and each InstrumentRow is resolved again through
 * subOf() and sampleOf() when it is drawn. Both give null for what the module does not have, and
 * the cells that depend on it then stay blank. soundingChannel() ties a row to the playing state
 * by instrument and sample.
 */
#include "player/views/instruments_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "player/views/line.h"

namespace player {

namespace {

constexpr uint8_t kNoteMark = 14;  // ♫
constexpr int kNameColumns = 32;   // libxmp keeps names of up to 32 bytes

// `row.instrument` must be within the module, as it is not checked here. `row.sub` is, because an
// instrument without samples still has a row with `sub` 0.
const xmp_subinstrument* subOf(const xmp_module& module, const InstrumentRow& row) {
  const xmp_instrument& instrument = module.xxi[row.instrument];
  if (!instrument.sub || row.sub >= instrument.nsm) return nullptr;
  return &instrument.sub[row.sub];
}

const xmp_sample* sampleOf(const xmp_module& module, const InstrumentRow& row) {
  const xmp_subinstrument* sub = subOf(module, row);
  if (!sub || sub->sid < 0 || sub->sid >= module.smp) return nullptr;
  return &module.xxs[sub->sid];
}

std::string figure(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%7d", value);
  return text;
}

// The columns here are the same numbers as in drawRow(); change them together.
void drawHeading(CellRect area) {
  const Style& s = currentStyle();
  Line line(area.columns, s.label);
  line.text(0, s.label, "Ch");
  line.text(4, s.label, "No");
  line.text(7, s.label, "Name");
  line.text(40, s.label, " Length");
  line.text(48, s.label, "   Loop");
  line.text(56, s.label, " Length");
  line.text(64, s.label, "Vol");
  line.text(68, s.label, "Fine");
  line.show(area.left, area.top);
}

void drawRow(CellRect area, int screenRow, const ViewInput& input, const InstrumentRow& row,
             bool cursor) {
  const Style& s = currentStyle();
  // The module is there whenever a row is: without one drawInstrumentsView() has an empty list.
  const xmp_module& module = *input.module.mod;
  const uint8_t body = cursor ? highlighted(s, s.body) : s.body;
  // Each colour of the cursor's row goes through this, and the blanks start with `body`, so that
  // the highlight has no gaps.
  auto attr = [&](uint8_t a) { return cursor ? highlighted(s, a) : a; };
  Line line(area.columns, body);
  const int channel = soundingChannel(input, row);
  if (channel >= 0) {
    char mark[16];
    std::snprintf(mark, sizeof mark, "%2d", channel + 1);
    line.text(0, attr(s.accent), mark);
    line.cell(2, attr(s.accent), kNoteMark);
  }
  const xmp_sample* sample = sampleOf(module, row);
  if (row.sub == 0) {
    char number[16];
    std::snprintf(number, sizeof number, "%02X", (row.instrument + 1) & 0xFF);
    line.text(4, attr(s.label), number);
    line.text(7, attr(s.value), fieldText(module.xxi[row.instrument].name), kNameColumns);
  } else if (sample) {
    // A further sample of the instrument, under its name.
    line.text(9, attr(s.body), fieldText(sample->name), kNameColumns - 2);
  }
  if (sample) {
    line.text(40, attr(s.body), figure(sample->len));
    if (sample->flg & XMP_SAMPLE_LOOP) {
      line.text(48, attr(s.body), figure(sample->lps));
      // The loop is kept as start and end: 1000 and 5000 show as start 1000, length 4000.
      line.text(56, attr(s.body), figure(sample->lpe - sample->lps));
    } else {
      line.text(48, attr(s.dim), "      -");
      line.text(56, attr(s.dim), "      -");
    }
  }
  // Volume and finetune belong to the instrument's entry, so they show even when its sample number
  // is out of range.
  if (const xmp_subinstrument* sub = subOf(module, row)) {
    char volume[16], fine[16];
    std::snprintf(volume, sizeof volume, "%3d", sub->vol);
    std::snprintf(fine, sizeof fine, "%+4d", sub->fin);
    line.text(64, attr(s.body), volume);
    line.text(68, attr(s.body), fine);
  }
  line.show(area.left, screenRow);
}

}  // namespace

std::vector<InstrumentRow> instrumentRows(const xmp_module& module) {
  std::vector<InstrumentRow> rows;
  if (!module.xxi) return rows;
  // An instrument gets its first row whatever it holds: three instruments with 1, 3 and 0 samples
  // make 1 + 3 + 1 = 5 rows.
  for (int i = 0; i < module.ins; ++i) {
    rows.push_back({i, 0});
    for (int sub = 1; sub < module.xxi[i].nsm; ++sub) rows.push_back({i, sub});
  }
  return rows;
}

int soundingChannel(const ViewInput& input, const InstrumentRow& row) {
  if (!input.module.mod) return -1;
  const xmp_subinstrument* sub = subOf(*input.module.mod, row);
  if (!sub) return -1;
  const int channels = std::clamp(input.channels, 0, XMP_MAX_CHANNELS);
  for (int c = 0; c < channels; ++c) {
    const xmp_channel_info& info = input.frame.channel_info[c];
    if (info.period == 0 || info.volume == 0 || input.muted.test(c)) continue;
    // Both must match, since two instruments can use the same sample. Rows of one instrument that
    // share a sample are marked together.
    if (info.instrument == row.instrument && info.sample == sub->sid) return c;
  }
  return -1;
}

void drawInstrumentsView(CellRect area, const ViewInput& input, int cursor, int& top) {
  const Style& s = currentStyle();
  if (area.empty()) return;
  const std::vector<InstrumentRow> rows =
      input.module.mod ? instrumentRows(*input.module.mod) : std::vector<InstrumentRow>{};
  drawHeading(area);
  // The heading takes the first row; in a view one row high the loop below draws nothing.
  const int listRows = area.rows - 1;
  top = scrolledTop(top, cursor, listRows, static_cast<int>(rows.size()));
  for (int r = 0; r < listRows; ++r) {
    const int at = top + r;
    if (at < static_cast<int>(rows.size())) {
      drawRow(area, area.top + 1 + r, input, rows[at], at == cursor);
    } else {
      putText(area.left, area.top + 1 + r, s.body, "", area.columns);
    }
  }
}

}  // namespace player
