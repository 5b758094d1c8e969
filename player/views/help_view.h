#pragma once
// Every key of the player with what it does, in two columns, scrolled where the view is
// too short for them.

#include <string_view>
#include <vector>

#include "player/displays/layout.h"

namespace player {

struct KeyHelp {
  std::string_view keys;  // code page 437
  std::string_view does;
};

const std::vector<KeyHelp>& keyHelp();

// `top`: the first row of keys shown, kept within the list.
void drawHelpView(CellRect area, int& top);

}  // namespace player
