// pulsinst: installs the player, choosing one of sixteen variants by four questions.

#include "installer/dialogue.h"
#include "pc/program.h"

namespace {

// The keys named here must stay in step with the sets accepted in questions.cpp. In the printf
// example the space leaves the instruction page, then j, j, j and h give the answers 1, 1, 1, 1,
// which select variant 8 + 4 + 2 + 1 = 15.
constexpr const char* kAbout =
    "The player installer. Run it in the directory that holds the player package's\n"
    "files (puls.dat, pulsinst.exe, readme, liesmich, neuerung.txt, demo.bat,\n"
    "unveiled.mod), or name that DIRECTORY. It shows its instructions in German and\n"
    "English, checks that the files are there, asks four questions and writes the\n"
    "matching one of the sixteen player variants in puls.dat to puls.exe.\n"
    "\n"
    "Keys:\n"
    "  Escape   at the instructions: ends without installing\n"
    "  j, y, n  yes or no: an oscilloscope, one per channel, a spectrum analyser\n"
    "  n, h     normal or high sampling rate\n"
    "  Ctrl-C   Ctrl-Break: ends the program\n"
    "When standard input is not a terminal, its bytes are the keys, so\n"
    "printf ' jjjh' | pulsinst installs with the answers yes, yes, yes and high.\n"
    "\n"
    "Exit status: 0 when installed or ended with Escape, 255 after Ctrl-Break or at\n"
    "the end of scripted input, 2 for arguments not understood, otherwise the number\n"
    "of the run-time error that stopped it.\n";

}  // namespace

const pc::ProgramInfo kProgramInfo = {"PULSINST", false, "pulsinst", kAbout};

// RunInstaller does not return: each way out goes through the DOS layer's terminate, which carries
// the exit status.
void ProgramMain() { RunInstaller(); }
