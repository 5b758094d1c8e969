#pragma once
// The songs of the command line, played in turn: which one comes after a session ends,
// and the moment a song that cannot be played shows its reason before it is skipped.

#include <string>
#include <vector>

#include "player/decoder.h"
#include "player/player_session.h"
#include "player/song_finder.h"

namespace player {

struct ListedSong {
  std::string argument;  // as given
  Song song;             // found: the file to load
  std::string why;       // why it cannot be played; empty while it can
};

// Finds every argument and tries to load it with `probe`, so that a song that cannot
// be played is known before the first one starts.
std::vector<ListedSong> listSongs(const std::vector<std::string>& arguments,
                                  const std::string& home, Decoder& probe);

// The message for a song that cannot be played: "\"name\": why".
std::string unplayableMessage(const ListedSong& song);

// Where the list goes after the song at `index` ended as `end`: the next song, or for
// PreviousSong the nearest playable one before it (the same song at the start);
// `songs.size()` when the list is over (or stopped).
size_t nextInList(const std::vector<ListedSong>& songs, size_t index, SessionEnd end);

// Shows why the song at `index` cannot be played, for a moment (Esc or q stop, n goes
// on at once, p back): Stopped, NextSong or PreviousSong.
SessionEnd showUnplayable(const ListedSong& song, size_t index, size_t count);

}  // namespace player
