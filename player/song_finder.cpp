#include "player/song_finder.h"

#include <dirent.h>

#include <string>
#include <vector>

#include "pc/dos/dos_alias.h"
#include "pc/dos/dos_view.h"
#include "player/file_kind.h"
#include "player/shown_name.h"

namespace player {

namespace {

// The candidates looked at one after another: the first regular file wins; of the
// others, the first that is there keeps why it is no song.
class Candidates {
 public:
  bool regular(const std::string& path) {
    std::string why = whyNotARegularFile(path);
    if (why.empty()) return true;
    if (why_.empty() && !nothingThere(why)) {
      why_ = why == "a directory" ? "a directory, not a song" : why;
    }
    return false;
  }
  // Why what was there is no song, or `otherwise`.
  std::string why(const char* otherwise) const { return why_.empty() ? otherwise : why_; }

 private:
  std::string why_;
};

bool endsWithModInAnyCase(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 'm' && (tail[2] | 0x20) == 'o' &&
         (tail[3] | 0x20) == 'd';
}

// The name as given, and with `extension` added unless it ends in ".mod" already.
std::vector<std::string> spellings(const std::string& name, const char* extension) {
  if (endsWithModInAnyCase(name)) return {name};
  return {name, name + extension};
}

Song songAt(const std::string& directory, const std::string& hostName) {
  Song song;
  song.hostName = hostName;
  song.path = directory == "." ? "./" + hostName : directory + "/" + hostName;
  song.dosName = dosNameIn(directory, hostName);
  return song;
}

// A path: the file as given, else with ".mod" added.
SongSearch findPath(const std::string& path) {
  SongSearch search;
  Candidates candidates;
  for (const std::string& candidate : spellings(path, ".mod")) {
    if (!candidates.regular(candidate)) continue;
    size_t slash = candidate.rfind('/');
    std::string directory = slash == 0 ? "/" : candidate.substr(0, slash);
    search.found = true;
    search.song = songAt(directory, candidate.substr(slash + 1));
    search.song.path = candidate;
    return search;
  }
  search.why = candidates.why("no such file");
  return search;
}

}  // namespace

std::string dosNameIn(const std::string& directory, const std::string& hostName) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return {};
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Names of other extensions never compete for an alias with this one's.
    if (pc::dosExtensionOf(name) != pc::dosExtensionOf(hostName)) continue;
    names.push_back(std::move(name));
  }
  ::closedir(dir);
  std::vector<std::string> dos = pc::dosNamesOf(names);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == hostName) return dos[i];
  }
  return {};
}

SongSearch findSong(std::string_view argument, std::string_view home) {
  std::string name(argument);
  if (!home.empty() && name.starts_with("~/")) name = std::string(home) + name.substr(1);
  if (name.find('/') != std::string::npos) return findPath(name);

  // The exact host spelling, as given and with ".mod".
  SongSearch search;
  Candidates candidates;
  for (const std::string& candidate : spellings(name, ".mod")) {
    if (candidates.regular("./" + candidate)) {
      search.found = true;
      search.song = songAt(".", candidate);
      return search;
    }
  }
  // A DOS name of the current directory: its own 8.3 name or its alias, in any case,
  // as it stands or with ".MOD" (the menu gives the base name alone).
  std::string dos = dosSpelling(name);
  for (const std::string& candidate : spellings(dos, ".MOD")) {
    std::string stored;
    if (pc::findDosEntry(candidate, stored) == 0 && candidates.regular("./" + stored)) {
      search.found = true;
      search.song = songAt(".", stored);
      return search;
    }
  }
  search.why = candidates.why("no such song here");
  return search;
}

}  // namespace player
