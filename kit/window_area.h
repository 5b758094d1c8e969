#pragma once
// What a window covers on the screen: its box and, with the drop shadow, the shadow's
// cells, each visited once in a fixed order. Saving and restoring go through it.

#include <cstdint>
#include <span>

#include "kit/state.h"

namespace kit::detail {

// Cells the window and its shadow cover on the screen.
int CoveredCells(Rect box, bool shadow);
// Words needed to save them in the current video mode.
int SaveWords(Rect box, bool shadow);
void SaveArea(Rect box, bool shadow, std::span<uint16_t> save);
void RestoreArea(Rect box, bool shadow, std::span<const uint16_t> save);

}  // namespace kit::detail
