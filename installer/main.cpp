// pulsinst: installs the player, choosing one of sixteen variants by four questions.

#include "installer/dialogue.h"
#include "pc/program.h"

const pc::ProgramInfo kProgramInfo = {"PULSINST", false};

void ProgramMain() { RunInstaller(); }
