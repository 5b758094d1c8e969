#pragma once
// The song menu's entry: start-up, display classes and the main loop.

namespace menu {

// Runs the program; it ends only through the menu screen's Quit (or an error stop).
void SongpickMain();

}  // namespace menu
