// puls: plays a song of the current directory, as the song menu's play command
// "PULS <song>" asks, with its screen on the stand-in PC.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/dos/dos.h"
#include "pc/host.h"
#include "pc/program.h"
#include "pc/program_arguments.h"
#include "pc/video.h"
#include "player/arguments.h"
#include "player/decoder.h"
#include "player/installed_variant.h"
#include "player/mpris/session_link.h"
#include "player/player_session.h"
#include "player/shown_name.h"
#include "player/song_finder.h"

namespace {

constexpr const char* kAbout =
    "The player. Plays one song, a module of any format libxmp reads (MOD first), with\n"
    "its title and names, its position, the time and a view of its channels on the\n"
    "screen, through the machine's sound device (silently, at the song's pace, without\n"
    "one). The song is a DOS name of the current directory as the song menu passes it\n"
    "(SPACE_~1, robot, with or without .MOD, in any case), a file name or a path.\n"
    "What puls.exe of the current directory says (the installer writes it) chooses the\n"
    "sampling rate; without it the player runs at 44,100 Hz.\n"
    "\n"
    "Keys:\n"
    "  Esc, q       stop\n"
    "  Space        pause and go on\n"
    "  Left, Right  the previous or the next order\n"
    "  +, -         volume\n"
    "  Ctrl-C       stop\n"
    "  Media keys   play/pause, stop, next and previous song (in a window)\n"
    "\n"
    "Exit codes: 0 played or stopped, 1 no such song or not a module, 2 usage.\n"
    "\n"
    "It runs in the terminal, also inside the song menu's window; started without a\n"
    "terminal on a graphical display, or with PC_DISPLAY=window, in a window of its own.\n"
    "PC_DISPLAY=mono or colour picks the display class. SDL_AUDIODRIVER picks the sound\n"
    "driver (disk writes the samples to the file SDL_DISKAUDIOFILE names). On the\n"
    "session bus it is the media player org.mpris.MediaPlayer2.puls (MPRIS 2), which\n"
    "the desktop's now-playing controls and playerctl show and steer.\n";

constexpr const char* kUsage = "usage: puls [--] SONG    (puls --help tells more)";

// The song found and loaded before the program runs.
struct Prepared {
  player::Decoder decoder;
  player::Song song;
};

Prepared& prepared() {
  static Prepared instance;
  return instance;
}

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "puls: %s\n", message.c_str());
  return code;
}

int readArguments() {
  using player::Arguments;
  Arguments arguments = player::parseArguments(pc::programArguments());
  switch (arguments.kind) {
    case Arguments::Kind::Help:
      std::printf("%s\n\n%s", kUsage, kAbout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case Arguments::Kind::Version:
      std::printf("puls %s\n", PULS_VERSION);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case Arguments::Kind::Usage:
      return fail(2, arguments.error + "\n" + kUsage);
    case Arguments::Kind::Play: break;
  }
  const char* home = std::getenv("HOME");
  player::SongSearch search = player::findSong(arguments.song, home ? home : "");
  if (!search.found) {
    return fail(1, "\"" + player::messageName(arguments.song) + "\": " + search.why);
  }
  Prepared& p = prepared();
  p.song = search.song;
  if (std::string why = p.decoder.loadFile(p.song.path); !why.empty()) {
    return fail(1, "\"" + player::messageName(p.song.path) + "\": not a module libxmp reads (" +
                       why + ")");
  }
  return -1;
}

}  // namespace

const pc::ProgramInfo kProgramInfo = {
    .name = "puls",
    .fullScreen = true,
    .command = "puls",
    .about = kAbout,
    .readArguments = readArguments,
    .window = false,
    .closeBreaks = true,
};

void ProgramMain() {
  Prepared& p = prepared();
  std::string failure;
  {
    player::SessionSetup setup{p.song, player::readInstalledVariant(), true};
    player::PlayerSession session(p.decoder, setup);
    failure = session.failure();
    if (failure.empty()) {
      // The desktop's now-playing controls, on the session bus where there is one.
      player::mpris::SessionLink desktop;
      desktop.setTrack(player::mpris::trackOf(p.song, p.decoder, 1));
      while (session.step()) desktop.exchange(session);
    }
  }
  // Nothing of the player's screen stays behind on the terminal.
  pc::Video& v = pc::video();
  v.setMode(v.graphics() ? pc::kModeColourText : v.mode());
  v.setCursor(0, 0);
  if (!failure.empty()) {
    pc::dos().terminate(1, "puls: \"" + player::messageName(p.song.path) +
                               "\": cannot play it (" + failure + ")");
  }
  pc::dos().terminate(0);
}
