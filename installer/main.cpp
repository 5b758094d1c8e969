// pulsinst: installs the player, choosing one of sixteen variants by four questions.

#include "installer/dialogue.h"
#include "pc/program.h"

namespace {

constexpr const char* kAbout =
    "The player installer. Run it in the directory that holds the player package's\n"
    "files (puls.dat, pulsinst.exe, readme, liesmich, neuerung.txt, demo.bat,\n"
    "unveiled.mod). It shows its instructions in German and English, checks that the\n"
    "files are there, asks four questions and writes the matching one of the sixteen\n"
    "player variants in puls.dat to puls.exe.\n"
    "\n"
    "Keys:\n"
    "  Escape   at the instructions: ends without installing\n"
    "  j, y, n  yes or no: an oscilloscope, one per channel, a spectrum analyser\n"
    "  n, h     normal or high sampling rate\n"
    "  Ctrl-C   Ctrl-Break: ends the program\n"
    "When standard input is not a terminal, its bytes are the keys, so\n"
    "printf ' jjjh' | pulsinst installs with the answers yes, yes, yes and high.\n";

}  // namespace

const pc::ProgramInfo kProgramInfo = {"PULSINST", false, "pulsinst", kAbout};

void ProgramMain() { RunInstaller(); }
