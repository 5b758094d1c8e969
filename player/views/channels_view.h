#pragma once
// The channels as heard now, one row each: the instrument's number and name, the note,
// the level as a bar, the panning as a mark between l and r, and the effect running
// named in words. A muted channel says so in place of its bar. More channels than rows
// scroll with the cursor.

#include "player/displays/layout.h"
#include "player/views/view_input.h"

namespace player {

// `top`: the first channel shown, moved so that `cursor` shows.
void drawChannelsView(CellRect area, const ViewInput& input, int cursor, int& top);

// How loud the channel sounds now, 0 to 64: the largest swing of its sample over the
// next stretch from its play position, at its volume.
int channelLevel(const xmp_module_info& module, const xmp_channel_info& info);

}  // namespace player
