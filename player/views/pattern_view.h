#pragma once
// The pattern playing now, in tracker notation: a header row of channel numbers, then
// the pattern's rows scrolling past with the playing row highlighted in the middle, row
// numbers at both sides, one column of note, instrument, volume and effect a channel.
// As many channels as fit side by side; the window of channels follows the cursor.
// Read from libxmp's module structure (orders, patterns, tracks).

#include "player/displays/layout.h"
#include "player/views/view_input.h"

namespace player {

// How many channel columns fit in `columns` cells.
int patternChannelsFitting(int columns);

// `first`: the first channel shown, moved so that `cursor` shows.
void drawPatternView(CellRect area, const ViewInput& input, int cursor, int& first);

// The event of `channel` in row `row` of pattern `pattern`; none (all zero) where the
// module has no such row.
xmp_event patternEvent(const xmp_module& module, int pattern, int row, int channel);

}  // namespace player
