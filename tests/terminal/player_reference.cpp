// The player on the headless host in the current directory, for the end-to-end test of
// pictures in terminals: SONG played as the menu's play command plays it (the displays
// of the variant installed there, through the sound device SDL_AUDIODRIVER names) for
// a moment and paused; then its screen is written as a 640x350 PNG.
//   player_reference OUT.png SONG
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pc/host/headless.h"
#include "player/installed_variant.h"
#include "player/player_session.h"
#include "player/song_list.h"
#include "tests/player/session_steps.h"
#include "tests/terminal/vga_machine.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: player_reference OUT.png SONG\n");
    return 2;
  }
  const char* home = std::getenv("HOME");
  player::Decoder decoder;
  std::vector<player::ListedSong> songs = player::listSongs({argv[2]}, home ? home : "", decoder);
  if (!songs.front().why.empty()) {
    std::fprintf(stderr, "player_reference: %s\n",
                 player::unplayableMessage(songs.front()).c_str());
    return 1;
  }
  pc::HeadlessHost host;
  host.powerOn(vgaPictureMachine());
  bool ready = false;
  host.run(
      [&] {
        if (!decoder.loadFile(songs.front().song.path).empty()) return;
        player::SessionSetup setup;
        setup.song = songs.front().song;
        setup.variant = player::readInstalledVariant();
        player::PlayerSession session(decoder, setup);
        if (!session.failure().empty()) return;
        // The device plays on its own clock, however fast the host's runs: played until
        // a whole scope's worth has been heard (and speed and tempo of the first row
        // are set), at most ten seconds.
        constexpr uint64_t kEnough = 4 * player::Playback::kHeardFrames;
        for (int i = 0; i < 1000 && session.heard().position < kEnough; ++i) {
          test_support::playFor(session, 10);
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        test_support::press(session, ' ');
        ready = session.heard().position >= kEnough && session.heard().paused;
      },
      false);
  if (!ready) {
    std::fprintf(stderr, "player_reference: the song was not heard, or did not pause\n");
    return 1;
  }
  return pc::HeadlessHost::savePng(argv[1]) ? 0 : 1;
}
