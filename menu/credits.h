#pragma once
// The credits window over the menu.

namespace menu {

void ShowCredits();

}  // namespace menu
