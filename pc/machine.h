#pragma once
// Power-on configuration of the stand-in PC: which adapter and monitor it has, the
// video mode it starts in, and whether a mouse driver is loaded.

#include "pc/video.h"

namespace pc {

struct MachineConfig {
  int adapter = kAdapterVga;
  int display = kDisplayAnalogColour;
  int initialMode = kModeColourText;
  bool mousePresent = true;
  // The dot cells the host shows in the text modes.
  DotShape textDots = DotShape::None;
};

// Resets every device (video, keyboard, mouse, timer, DOS files) to its power-on state.
void powerOn(const MachineConfig& config);

}  // namespace pc
