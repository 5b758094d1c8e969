// Bytes a terminal frame, counted exactly: the player with every display plays SONG on
// the headless host (its clock virtual, the null sound output at the song's pace), and
// each frame is painted for a UTF-8 xterm-256color terminal (as tmux's panes are), in
// each look of the dot cells. The same song and frames give the same figures on every
// run, so a change to the drawing or the painter can be weighed byte by byte. Prints
// bytes a frame for each look and, per screen row band, where they go.
//   frame_bytes SONG [SECONDS [FRAMES_A_SECOND]]
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host/headless.h"
#include "pc/host/terminal/screen_painter.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "player/installed_variant.h"
#include "player/player_session.h"
#include "player/song_list.h"
#include "tests/player/session_steps.h"

namespace {

struct Figures {
  size_t bytes = 0;
  int frames = 0;
  std::array<size_t, pc::Video::kRows> byRow{};
  size_t text = 0, moves = 0, colours = 0;  // characters, cursor moves, colour changes
};

// Where a frame's bytes go: by the row the cursor is on (absolute moves and line feeds
// are what the painter uses between rows) and by kind.
void count(const std::string& out, Figures& figures) {
  int row = 0;
  for (size_t i = 0; i < out.size();) {
    size_t length = 1;
    if (out[i] == '\n') {
      ++row;
      figures.moves += 1;
    } else if (out[i] == '\r') {
      figures.moves += 1;
    } else if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      size_t j = i + 2;
      while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7e)) ++j;
      length = std::min(j + 1, out.size()) - i;
      const char final = j < out.size() ? out[j] : 0;
      const int n = std::atoi(out.c_str() + i + 2);
      if (final == 'H') row = n - 1;
      if (final == 'A' || final == 'B') row += final == 'B' ? std::max(1, n) : -std::max(1, n);
      (final == 'm'                                                      ? figures.colours
       : std::string_view("HABCD").find(final) != std::string_view::npos ? figures.moves
                                                                         : figures.text) += length;
    } else {
      figures.text += 1;
    }
    figures.byRow[std::min(std::max(row, 0), pc::Video::kRows - 1)] += length;
    i += length;
  }
}

Figures measure(const player::Song& song, pc::DotShape shape, int seconds, int rate) {
  Figures figures;
  // The colour text class a terminal gives (PC_DISPLAY=colour).
  pc::MachineConfig config;
  config.adapter = pc::kAdapterEga;
  config.display = pc::kDisplayEnhancedColour;
  config.initialMode = pc::kModeColourText;
  config.mousePresent = true;
  config.textDots = shape;
  pc::HeadlessHost host;
  host.powerOn(config);
  host.run(
      [&] {
        player::Decoder decoder;
        if (!decoder.loadFile(song.path).empty()) return;
        player::SessionSetup setup;
        setup.song = song;
        setup.variant = player::readInstalledVariant();
        setup.useDevice = false;
        player::PlayerSession session(decoder, setup);
        if (!session.failure().empty()) return;
        pc::term::TerminalCaps caps;  // 16 colours, UTF-8, REP: tmux's xterm-256color
        caps.repeat = true;
        pc::term::ScreenPainter painter(caps, true);
        painter.setLineFeeds(true);  // the terminal host's raw output
        painter.resize(80, 25);
        std::string out;
        painter.paint(pc::video(), pc::mouse(), out);  // the first, full frame: not counted
        test_support::playFor(session, 2000);          // past the song's first moments
        painter.paint(pc::video(), pc::mouse(), out);
        pc::video().clearDamage();
        for (int i = 0; i < seconds * rate; ++i) {
          if (!test_support::playFor(session, 1000 / rate)) break;
          out.clear();
          painter.paint(pc::video(), pc::mouse(), out);
          pc::video().clearDamage();  // as the terminal host does after each frame
          figures.bytes += out.size();
          count(out, figures);
          ++figures.frames;
        }
      },
      false);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: frame_bytes SONG [SECONDS [FRAMES_A_SECOND]]\n");
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
  const int rate = argc > 3 ? std::atoi(argv[3]) : 25;
  player::Decoder decoder;
  const std::vector<player::ListedSong> songs = player::listSongs({argv[1]}, "", decoder);
  if (songs.empty() || !songs.front().why.empty()) {
    std::fprintf(stderr, "frame_bytes: %s cannot be played\n", argv[1]);
    return 1;
  }
  std::printf("%s: %d s at %d frames a second, 80x25, every display\n", argv[1], seconds, rate);
  const struct {
    const char* name;
    pc::DotShape shape;
  } looks[] = {{"blocks", pc::DotShape::None},
               {"braille", pc::DotShape::Braille},
               {"sextants", pc::DotShape::Sextant}};
  for (const auto& look : looks) {
    const Figures f = measure(songs.front().song, look.shape, seconds, rate);
    if (f.frames == 0) {
      std::printf("  %-8s no frames\n", look.name);
      continue;
    }
    const double frames = f.frames;
    std::printf("  %-8s %6.0f bytes a frame (text %.0f, moves %.0f, colours %.0f)  rows:",
                look.name, f.bytes / frames, f.text / frames, f.moves / frames, f.colours / frames);
    // Bands of rows: the header (0-6), then the displays' rows one by one.
    size_t header = 0;
    for (int r = 0; r < 7; ++r) header += f.byRow[r];
    std::printf(" 0-6 %.0f", static_cast<double>(header) / f.frames);
    for (int r = 7; r < pc::Video::kRows; ++r) {
      if (f.byRow[r] != 0) std::printf(" %d:%.0f", r, static_cast<double>(f.byRow[r]) / f.frames);
    }
    std::printf("\n");
  }
  return 0;
}
