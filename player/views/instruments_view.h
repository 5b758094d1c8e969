#pragma once
// The song's instruments and their samples, one row each: number, whole name, length,
// loop start and length, volume and finetune, and for a sample sounding now the channel
// it sounds on. An instrument with several samples has a row for each further sample.

#include <vector>

#include "player/displays/layout.h"
#include "player/views/view_input.h"

namespace player {

// One row of the list: an instrument (`sub` 0) or its further sample `sub`.
struct InstrumentRow {
  int instrument = 0;  // 0-based
  int sub = 0;
};

std::vector<InstrumentRow> instrumentRows(const xmp_module& module);

// The lowest channel that sounds `row`'s sample now, or -1.
int soundingChannel(const ViewInput& input, const InstrumentRow& row);

// `top`: the first row shown, moved so that `cursor` shows.
void drawInstrumentsView(CellRect area, const ViewInput& input, int cursor, int& top);

}  // namespace player
