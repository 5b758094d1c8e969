// puls: plays songs of the current directory, as the song menu's play command
// "PULS <song>" asks, with its screen on the stand-in PC; or renders one to a WAV file.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/program.h"
#include "pc/program_arguments.h"
#include "pc/video.h"
#include "player/arguments.h"
#include "player/decoder.h"
#include "player/installed_variant.h"
#include "player/mpris/session_link.h"
#include "player/player_session.h"
#include "player/render.h"
#include "player/shown_name.h"
#include "player/song_finder.h"
#include "player/song_list.h"

namespace {

constexpr const char* kAbout =
    "The player. Plays songs in turn, modules of any format libxmp reads (MOD, XM,\n"
    "S3M, IT, MED, 669, ...), with the title and names, the format, the position, the\n"
    "time and a view of the channels on the screen, through the machine's sound device\n"
    "(silently, at the song's pace, without one). A song is a DOS name of the current\n"
    "directory as the song menu passes it (SPACE_~1, robot, with or without .MOD, in\n"
    "any case), a file name or a path.\n"
    "\n"
    "Displays: what puls.exe of the current directory says (the installer writes it)\n"
    "chooses them, the oscilloscope, the channel scopes and the spectrum analyser, and\n"
    "the sampling rate (22,050 or 44,100 Hz); without it every display shows at\n"
    "44,100 Hz. In a window they are drawn in the VGA graphics mode, in a terminal with\n"
    "block characters.\n"
    "\n"
    "Options:\n"
    "  '--separation PERCENT'  stereo separation, 0 (mono) to 100 (channels hard left\n"
    "                          and right); 70 unless given\n"
    "  '--render OUT.wav'      writes the one SONG once through as a 16-bit stereo WAV\n"
    "                          file instead of playing it, with no sound device; '-'\n"
    "                          writes it to standard output\n"
    "  '--rate HZ'             with '--render': the rate, 4000 to 49170 (else the\n"
    "                          installed variant's)\n"
    "  '-h', '--help'          shows this text\n"
    "  '-V', '--version'       shows the version\n"
    "  '--'                    ends the options: a song named '-x' follows it\n"
    "\n"
    "Keys:\n"
    "  Esc, q, Ctrl-C  stop\n"
    "  Space           pause and go on\n"
    "  Left, Right     the previous or the next order\n"
    "  [, ]            10 seconds back or forth; Home: the song's start\n"
    "  +, -            volume\n"
    "  (, )            stereo separation down or up by 10 %\n"
    "  1 ... 9, 0      mute or unmute channel 1 to 10\n"
    "  s               solo the channel under the cursor (again: all heard)\n"
    "  u               unmute every channel\n"
    "  l               loop: the song starts again at its end (off at first)\n"
    "  n, p            the next or the previous song\n"
    "  <, >            the previous or the next sequence (a song's subsongs)\n"
    "  c, t, i, m      the channels, the pattern, the instruments and samples, the\n"
    "                  song's message\n"
    "  ?, F1           the keys on the screen\n"
    "  Up, Down, PgUp, PgDn  move the cursor or scroll in the view shown\n"
    "  Enter           in the channel view: mute or unmute the channel under the cursor\n"
    "  Media keys      play/pause, stop, next and previous song (in a window)\n"
    "\n"
    "Exit status: 0 when the songs played or the listener stopped, or the file was\n"
    "written; 1 when no song could be played (no such song, not a module) or the file\n"
    "could not be written; 2 for arguments not understood. A song of several that\n"
    "cannot be played shows its reason for a moment and is skipped.\n"
    "\n"
    "It runs in the terminal, also inside the song menu's window; started without a\n"
    "terminal on a graphical display, or with PC_DISPLAY=window, in a window of its own.\n"
    "PC_DISPLAY=mono or colour picks the display class. In a terminal the displays are\n"
    "drawn in Braille dots where it writes UTF-8; PC_DOTS=sextants or blocks picks\n"
    "sextants or half blocks instead. SDL_AUDIODRIVER picks the sound driver (disk\n"
    "writes the samples to the file SDL_DISKAUDIOFILE names). On the session bus it is\n"
    "the media player org.mpris.MediaPlayer2.puls (MPRIS 2), which the desktop's\n"
    "now-playing controls and playerctl show and steer.\n";

constexpr const char* kUsage =
    "Usage: puls [--separation PERCENT] [--] SONG...\n"
    "       puls --render OUT.wav [--rate HZ] [--separation PERCENT] [--] SONG\n"
    "('puls --help' tells more)";

// What the command line asks for, with its songs found and tried before the program runs.
struct Prepared {
  player::Arguments arguments;
  std::vector<player::ListedSong> songs;
  // One decoder serves the listing, the render and each session in turn, so whoever uses it has to
  // load its own song first.
  player::Decoder decoder;
};

// Built on first use and shared by readArguments(), which fills it, and ProgramMain(), which plays
// from it; neither takes a parameter that could carry it.
Prepared& prepared() {
  static Prepared instance;
  return instance;
}

// Hands `code` back so that a caller can report and return in one statement.
int fail(int code, const std::string& message) {
  std::fprintf(stderr, "puls: %s\n", message.c_str());
  return code;
}

// Writes the one song to a file and returns the exit status. The list must hold at least one song,
// since front() is taken unchecked. The song is loaded here again instead of relying on what
// listSongs() left in the decoder.
int render(Prepared& p) {
  const player::ListedSong& song = p.songs.front();
  if (!song.why.empty()) return fail(1, player::unplayableMessage(song));
  if (std::string why = p.decoder.loadFile(song.song.path); !why.empty()) {
    return fail(1, "\"" + player::messageName(song.song.path) + "\": " + why);
  }
  player::RenderJob job;
  job.output = p.arguments.output;
  // Without a positive rate on the command line the variant decides, 44100 or 22050; puls.exe is
  // read only in that case.
  job.rate = p.arguments.rate > 0 ? p.arguments.rate : player::readInstalledVariant().rate();
  job.separation = p.arguments.separation;
  // Progress depends on standard error being a terminal, not standard output, which may be
  // carrying the WAV itself.
  job.progress = ::isatty(STDERR_FILENO) != 0;
  if (std::string why = player::renderSong(p.decoder, job); !why.empty()) return fail(1, why);
  return 0;
}

// Returns an exit status when the run is over at this point, or -1 when there is something to
// play. Help, version, usage errors and rendering end here; a Play request gets -1 only if at
// least one of its songs has no reason against it.
int readArguments() {
  using player::Arguments;
  Prepared& p = prepared();
  p.arguments = player::parseArguments(pc::programArguments());
  switch (p.arguments.kind) {
    case Arguments::Kind::Help:
      std::printf("%s\n\n%s", kUsage, kAbout);
      // Output is buffered, so a full disk may show only at the flush; the error flag catches a
      // write that failed earlier.
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case Arguments::Kind::Version:
      std::printf("puls %s\n", PULS_VERSION);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case Arguments::Kind::Usage: return fail(2, p.arguments.error + "\n" + kUsage);
    case Arguments::Kind::Play:
    case Arguments::Kind::Render: break;
  }
  const char* home = std::getenv("HOME");
  p.songs = player::listSongs(p.arguments.songs, home ? home : "", p.decoder);
  if (p.arguments.kind == Arguments::Kind::Render) return render(p);
  bool any = false;
  // One playable song is enough to go on; the others show their reason when their turn comes in
  // ProgramMain().
  for (const player::ListedSong& song : p.songs) any = any || song.why.empty();
  if (!any) {
    // Nothing to play: every reason, and no screen.
    for (const player::ListedSong& song : p.songs) fail(1, player::unplayableMessage(song));
    return 1;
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

// Walks the list by index. A turn loads the song, steps a session until it ends and lets
// nextInList() turn the way it ended into the next index; an index past the list ends the loop. A
// song that fails to load or to start shares the reporting code at the end of the loop body.
// Afterwards the screen is reset and the exit status set.
void ProgramMain() {
  Prepared& p = prepared();
  std::vector<player::ListedSong>& songs = p.songs;
  player::InstalledVariant variant = player::readInstalledVariant();
  player::SessionSetup carried;  // what the listener set, from song to song
  // The command line's separation counts for the first session; later ones start from what the
  // listener left.
  carried.separation = p.arguments.separation;
  bool anyPlayed = false;
  std::string lastFailure;
  size_t index = 0;
  // The desktop's now-playing controls, on the session bus where there is one.
  player::mpris::SessionLink desktop;
  player::SessionEnd lastEnd = player::SessionEnd::NextSong;
  while (index < songs.size()) {
    // A reference, so that a reason found below stays in the list: when the listener comes back to
    // this song, it is reported again without another load.
    player::ListedSong& song = songs[index];
    if (song.why.empty()) {
      // Needed on each turn, even for a song played before, because the shared decoder may hold
      // another one by now.
      if (std::string why = p.decoder.loadFile(song.song.path); !why.empty()) {
        song.why = "not a module libxmp reads (" + why + ")";
      }
    }
    if (song.why.empty()) {
      // A fresh copy for each song: the name, variant and numbering are set for this turn, while
      // volume, separation and loop come from `carried`. A volume of 60 at the end of one song is
      // where the next begins.
      player::SessionSetup setup = carried;
      setup.song = song.song;
      setup.variant = variant;
      setup.useDevice = true;
      setup.songNumber = static_cast<int>(index) + 1;
      setup.songCount = static_cast<int>(songs.size());
      player::PlayerSession session(p.decoder, setup);
      // A session that could not start is never stepped, and leaves `carried` as it was.
      if (session.failure().empty()) {
        anyPlayed = true;
        player::mpris::NowPlaying track =
            player::mpris::trackOf(song.song, p.decoder, setup.songNumber);
        // In a list of three, the first song offers only next, the second both, the third only
        // previous.
        track.canGoNext = index + 1 < songs.size();
        track.canGoPrevious = index > 0;
        desktop.setTrack(track);
        while (session.step()) desktop.exchange(session);
        lastEnd = session.end();
        // The session is gone at the end of this block, so the listener's settings are copied out
        // before that.
        carried.volume = session.volume();
        carried.separation = session.separation();
        carried.loop = session.loops();
        // This path has no break for Stopped, so a stop ends the loop only through the index
        // nextInList() returns. `index` must not be used for this song after this line.
        index = player::nextInList(songs, index, lastEnd);
        continue;
      }
      song.why = "cannot play it (" + session.failure() + ")";
    }
    // Kept beyond the loop, because the message printed at exit is needed after the screen is
    // gone.
    lastFailure = player::unplayableMessage(song);
    // A lone song has no neighbour to move to, so its reason is not shown on the screen.
    if (songs.size() == 1) break;
    lastEnd = player::showUnplayable(song, index, songs.size());
    // Going back over songs that cannot be played goes on back.
    if (lastEnd == player::SessionEnd::PreviousSong && index == 0)
      lastEnd = player::SessionEnd::NextSong;
    // Only PreviousSong moves back; any other end counts as NextSong. At index 0 the test above
    // has already turned PreviousSong into NextSong, or an unplayable first song would hold the
    // listener there. For Stopped the new index goes unused, as the loop is left right after.
    index = lastEnd == player::SessionEnd::PreviousSong
                ? player::nextInList(songs, index, lastEnd)
                : player::nextInList(songs, index, player::SessionEnd::NextSong);
    if (lastEnd == player::SessionEnd::Stopped) break;
  }
  // Nothing of the player's screen stays behind on the terminal.
  pc::Video& v = pc::video();
  // A text mode is set again as it is, so a monochrome display stays monochrome; graphics goes
  // back to colour text.
  v.setMode(v.graphics() ? pc::kModeColourText : v.mode());
  v.setCursor(0, 0);
  // Status 1 needs every song to have failed: if one of five played, the status is 0. This call
  // must not return, or the one below would follow it.
  if (!anyPlayed) pc::dos().terminate(1, "puls: " + lastFailure);
  pc::dos().terminate(0);
}
