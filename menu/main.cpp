// The song menu program as the stand-in PC's boot sees it.

#include <string>

#include "menu/edition.h"
#include "menu/notices.h"
#include "menu/startup.h"
#include "pc/program.h"

namespace {

// Follows the edition fixed at build time: with SONGPICK_PLAIN set to 1 the command is
// songpick-plain.
constexpr const char* kCommand = menu::kEnhancedEdition ? "songpick" : "songpick-plain";

// Each text also names the other edition's command, so renaming a command means changing both
// branches here as well as kCommand.
constexpr const char* kAbout =
    menu::kEnhancedEdition
        ? "The song menu, enhanced edition (songpick-plain is the plain edition).\n"
        : "The song menu, plain edition (songpick is the enhanced edition).\n";

// Shared by both editions. Some figures repeat values held elsewhere and must change with them:
// 201 is kListSize, and 255 is the code ErrorStop passes to terminate.
constexpr const char* kUse =
    "It lists the MOD songs of the current directory (or of DIRECTORY) and plays the\n"
    "one you choose.\n"
    "\n"
    "Songs: the files of the directory whose names end in .mod (any case), at most\n"
    "201, collected once at start; a long name shows as a DOS alias such as\n"
    "SPACE_~1.MOD (dosname turns it back). Playing a song runs \"PULS <name>\"\n"
    "through the command interpreter named by COMSPEC (with /C), or /bin/sh when\n"
    "COMSPEC is unset; the player command puls is found on the PATH.\n"
    "\n"
    "Keys:\n"
    "  cursor keys, Home, End, PgUp, PgDn   move in the song list\n"
    "  TAB, Shift-TAB   move between the list and the Info and Quit buttons\n"
    "  ENTER            open the highlighted song's info; the next key or click\n"
    "                   plays it. On a button: press it\n"
    "  SPACE            press the focused button\n"
    "  Alt+Enter        in a window: full screen and back\n"
    "  mouse            click a song for its info, click again to play it; the\n"
    "                   scroll bar's arrows, track and thumb scroll the list\n"
    "To leave: TAB to Quit (TAB twice from the list), then ENTER.\n"
    "Closing the window is Quit too, also during a song (the player is ended first).\n"
    "\n"
    "Exit status: 0 after Quit, 1 without a terminal or a window, 2 for arguments\n"
    "not understood or a directory that cannot be read, 255 after an error stop.\n";

// Joined at run time because the first part depends on the edition and adjacent-literal joining
// does not work on named constants.
const std::string kHelp = std::string(kAbout) + kUse;

// Closing the window is Quit's way out: the same notice on the terminal, exit 0.
const std::string kCloseNotice = std::string(menu::kQuitNotice) + "\n";

}  // namespace

// The two strings must stay defined above this: globals of one file are constructed in order of
// definition, so their c_str() pointers are valid here.
const pc::ProgramInfo kProgramInfo{.name = "SONGPICK",
                                   .fullScreen = true,
                                   .command = kCommand,
                                   .about = kHelp.c_str(),
                                   .closeNotice = kCloseNotice.c_str()};

// Control does not come back from SongpickMain, whose main loop has no exit: Quit ends the program
// through terminate with 0, ErrorStop with 255.
void ProgramMain() { menu::SongpickMain(); }
