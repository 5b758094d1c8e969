#pragma once
// The wait shared by the song info and credits windows.

namespace menu {

// Polls the mouse and the keyboard in turn until only the left or only the right button
// is held down, or a key is waiting; a waiting key is read and discarded.
void WaitKeyOrClick();

}  // namespace menu
