#pragma once
// The stand-in PC a terminal that shows pictures gives the programs: a VGA with a colour
// monitor and a mouse, starting in colour text; for the headless references.

#include "pc/machine.h"

inline pc::MachineConfig vgaPictureMachine() {
  pc::MachineConfig config;
  config.adapter = pc::kAdapterVga;
  config.display = pc::kDisplayAnalogColour;
  config.initialMode = pc::kModeColourText;
  config.mousePresent = true;
  return config;
}
