#pragma once
// The menu screen: the framed window with the song list and the Info and Quit buttons.

#include "menu/program_data.h"

namespace menu {

// Returns after a song was played; ends the program on Quit.
void MenuScreen(Int& count);

}  // namespace menu
