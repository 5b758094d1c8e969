/*
 * Reads the command line in one pass, where the first help, version or unknown option decides the
 * result at once and songs are counted after the loop. Error returns leave the kind at its
 * default, Usage.
 */
#include "player/arguments.h"

#include "player/shown_name.h"

namespace player {

Arguments parseArguments(const std::vector<std::string>& arguments) {
  Arguments result;
  std::vector<std::string> songs;
  bool options = true;
  for (const std::string& argument : arguments) {
    // The first "--" is dropped; a second one counts as a song name.
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "--help" || argument == "-h")) {
      result.kind = Arguments::Kind::Help;
      return result;
    } else if (options && (argument == "--version" || argument == "-V")) {
      result.kind = Arguments::Kind::Version;
      return result;
    } else if (options && argument.starts_with("-")) {
      // A lone "-" ends up here too.
      result.error = "unknown option \"" + messageName(argument) + "\" (a song named so follows \"--\")";
      return result;
    } else {
      songs.push_back(argument);
    }
  }
  if (songs.size() != 1) {
    result.error = songs.empty() ? "no song given" : "one song at a time";
    return result;
  }
  if (songs[0].empty()) {
    result.error = "an empty song name";
    return result;
  }
  result.kind = Arguments::Kind::Play;
  result.song = songs[0];
  return result;
}

}  // namespace player
