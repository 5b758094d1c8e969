// The song menu program as the stand-in PC's boot sees it.

#include "menu/startup.h"
#include "pc/program.h"

const pc::ProgramInfo kProgramInfo{"SONGPICK", true};

void ProgramMain() { menu::SongpickMain(); }
