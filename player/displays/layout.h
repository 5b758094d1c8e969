#pragma once
// Where the player's displays sit in the body of its screen: the oscilloscope on top,
// the channel scopes below it, the spectrum analyser at the bottom, each only where its
// answer asks for it, and the channel scopes' boxes in a grid that fits the channels.

#include <vector>

#include "package/variant_format.h"

namespace player {

// A block of text cells, 0-based; in the graphics mode 8 x 14 pixels a cell.
struct CellRect {
  int left = 0, top = 0, columns = 0, rows = 0;
  bool empty() const { return columns <= 0 || rows <= 0; }
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The player screen's body, below its header block.
inline constexpr CellRect kBody{0, 7, 80, 18};

struct DisplayLayout {
  CellRect oscilloscope, channels, analyser;  // empty where off
  std::vector<CellRect> channelBoxes;         // one a channel, left to right, top down
};

// The body shared by a view and the displays: the view on top, the displays in the rows
// below it, as many as the displays answered need (fewer in the graphics mode, whose
// pixels show more in a row). `displays` empty where no display is answered.
struct BodySplit {
  CellRect view, displays;
};
BodySplit splitBody(const pkg::Answers& answers, CellRect body, bool graphics);

// The layout for `channels` channels (at most 64 get a box). Nothing where all three
// answers are 0.
DisplayLayout layoutDisplays(const pkg::Answers& answers, CellRect body, int channels);

}  // namespace player
