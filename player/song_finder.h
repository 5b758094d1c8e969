#pragma once
// Which file a song argument names. The menu passes a DOS name without its extension
// ("PULS SPACE_~1"); a user may also give a DOS name with ".MOD", in any case, a host
// file name ("Axel F.mod") or a path ("~/mods/x.mod"). The exact host spelling wins,
// then the DOS view's names and aliases of the current directory.

#include <string>
#include <string_view>

namespace player {

struct Song {
  std::string path;      // to open: "./name" in the current directory, or the path given
  std::string hostName;  // the file's own name (its last path part)
  std::string dosName;   // its name in the DOS view of its directory (code page 437)
};

struct SongSearch {
  bool found = false;
  Song song;
  std::string why;  // when not found: what was looked for, in a few words
};

// `home` stands for a leading "~/" (empty: no such expansion).
SongSearch findSong(std::string_view argument, std::string_view home);

// The DOS name of the entry `hostName` of `directory` ("." for the current one), as the
// DOS view lists it; empty when it has none.
std::string dosNameIn(const std::string& directory, const std::string& hostName);

}  // namespace player
