#pragma once
// The body's default picture: one row per channel with its instrument's name, the
// note it plays and its volume as a bar, as heard now. More channels than rows are laid
// out in columns side by side.

#include <xmp.h>

namespace player {

// The body: the screen rows below the header.
struct BodyArea {
  int top = 7;
  int rows = 18;
};

// "C-4", "F#2", or "---" for none (libxmp's note numbers, 0 is C-0).
void noteName(int note, char out[4]);

void drawChannelView(const BodyArea& area, const xmp_module_info& module,
                     const xmp_frame_info& frame, int channels);

}  // namespace player
