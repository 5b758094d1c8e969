#pragma once
// The song catalogue: collects the "*.mod" files of the current directory once.

#include "menu/program_data.h"

namespace menu {

void BuildSongList(Int& count);

}  // namespace menu
