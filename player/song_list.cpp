/*
 * Checks the songs up front and decides where play goes from one to the next. listSongs keeps an
 * entry for each argument, playable or not, so that indices follow the command line. nextInList
 * turns the way a session ended into the next index, and showUnplayable answers with the same
 * SessionEnd values, so a skipped song can steer the list as a played one does.
 */
#include "player/song_list.h"

#include "pc/keyboard.h"
#include "pc/timer.h"
#include "pc/video.h"
#include "player/command.h"
#include "player/screen_text.h"
#include "player/shown_name.h"

namespace player {

namespace {

// How long the reason of a song that cannot be played stays on the screen.
constexpr uint64_t kShownMs = 2500;

}  // namespace

std::vector<ListedSong> listSongs(const std::vector<std::string>& arguments,
                                  const std::string& home, Decoder& probe) {
  std::vector<ListedSong> songs;
  for (const std::string& argument : arguments) {
    ListedSong listed{argument, {}, {}};
    SongSearch search = findSong(argument, home);
    if (!search.found) {
      listed.why = search.why;
    } else {
      listed.song = search.song;
      if (std::string why = probe.loadFile(listed.song.path); !why.empty()) {
        listed.why = "not a module libxmp reads (" + why + ")";
      }
    }
    songs.push_back(std::move(listed));
  }
  return songs;
}

std::string unplayableMessage(const ListedSong& song) {
  // A search that failed left the path empty, so the argument stands in.
  const std::string& name = song.song.path.empty() ? song.argument : song.song.path;
  return "\"" + messageName(name) + "\": " + song.why;
}

size_t nextInList(const std::vector<ListedSong>& songs, size_t index, SessionEnd end) {
  switch (end) {
    case SessionEnd::Stopped: return songs.size();
    case SessionEnd::Ended:
    // This may be an unplayable song, or `songs.size()` after the last one.
    case SessionEnd::NextSong: return index + 1;
    case SessionEnd::PreviousSong: break;
  }
  // Unplayable songs are passed over going back, since showUnplayable ends in NextSong when its
  // time is up and would lead forward again. From index 3 with 1 and 2 unplayable and 0 playable
  // the result is 0; from index 0 the loop does not run and the song stays.
  for (size_t before = index; before-- > 0;) {
    if (songs[before].why.empty()) return before;
  }
  return index;
}

SessionEnd showUnplayable(const ListedSong& song, size_t index, size_t count) {
  pc::Video& v = pc::video();
  const Style& s = currentStyle();
  v.setCursorVisible(false);
  for (int row = 0; row < pc::Video::kRows; ++row) putText(0, row, s.body, "", pc::Video::kColumns);
  std::string place = " PULS  " + std::to_string(index + 1) + " of " + std::to_string(count);
  putText(0, 0, s.bar, place, pc::Video::kColumns);
  const std::string& name = song.song.hostName.empty() ? song.argument : song.song.hostName;
  putText(0, 2, s.label, "File", 9);
  putText(9, 2, s.value, screenName(name), pc::Video::kColumns - 9);
  putText(0, 4, s.note, "Cannot be played: " + screenName(song.why), pc::Video::kColumns);
  putText(0, 6, s.label, index + 1 < count ? "The next song follows in a moment." : "",
          pc::Video::kColumns);

  pc::Timer& clock = pc::timer();
  pc::Keyboard& keys = pc::keyboard();
  uint64_t until = clock.milliseconds() + kShownMs;
  while (clock.milliseconds() < until) {
    if (keys.takeBreak()) return SessionEnd::Stopped;
    while (keys.count() > 0) {
      auto press = keys.take();
      if (!press) continue;
      std::optional<Command> command = commandForKey(press->code);
      if (!command) continue;
      if (command->kind == Command::Kind::Stop) return SessionEnd::Stopped;
      if (command->kind == Command::Kind::NextSong) return SessionEnd::NextSong;
      if (command->kind == Command::Kind::PreviousSong) return SessionEnd::PreviousSong;
    }
    // Waits at most 20 ms at a time so that keys are answered quickly, and not past the end of the
    // showing.
    clock.waitUntil(std::min(until, clock.milliseconds() + 20));
  }
  return SessionEnd::NextSong;
}

}  // namespace player
