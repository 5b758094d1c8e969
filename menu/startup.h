#pragma once
// The song menu's entry: start-up, display classes and the main loop.

namespace menu {

// Runs the program; it ends only through the menu screen's Quit (or an error stop).
void SongpickMain();

// The start-up steps: creates the program-wide data, initialises the kit, sets up the
// display class and its enhanced flag, and collects the song list once.
void StartUp();
// For ever: palette entry 3 again in the enhanced class, the desktop, the menu screen.
[[noreturn]] void MainLoop();
// The desktop under every window: the whole screen blank (code 255) in black on cyan.
void PaintDesktop();

}  // namespace menu
