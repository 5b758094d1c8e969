/*
 * Reads the command line from left to right into one Arguments, collecting songs apart from
 * options. Bad input ends the parse at once with a Usage result, so the first error met is the one
 * reported. Rules that tie options and songs together wait until the loop is over, because these
 * may come in any order.
 */
#include "player/arguments.h"

#include <xmp.h>

#include <charconv>
#include <optional>

#include "player/shown_name.h"

namespace player {

namespace {

// The whole text must be a decimal number in range: from_chars skips no blanks and takes no plus
// sign, and the end check refuses "70%".
std::optional<int> numberIn(const std::string& text, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::string quoted(const std::string& text) { return "'" + messageName(text) + "'"; }

}  // namespace

Arguments parseArguments(const std::vector<std::string>& arguments) {
  Arguments result;
  std::vector<std::string> songs;
  bool options = true;
  bool rateGiven = false;
  // Starts from a fresh Arguments, whose kind is already Usage, so no option parsed earlier leaks
  // into the error result.
  auto usage = [&](std::string error) {
    Arguments wrong;
    wrong.error = std::move(error);
    return wrong;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options || !argument.starts_with("-") || argument == "-") {
      if (options && argument == "-") return usage("'-' is no song (a song named so follows '--')");
      songs.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options = false;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      result.kind = Arguments::Kind::Help;
      return result;
    }
    if (argument == "--version" || argument == "-V") {
      result.kind = Arguments::Kind::Version;
      return result;
    }
    // An option with a value: "--name VALUE" or "--name=VALUE".
    std::string name = argument.substr(0, argument.find('='));
    if (name != "--separation" && name != "--render" && name != "--rate") {
      return usage("unknown option " + quoted(argument) + " (a song named so follows '--')");
    }
    std::string value;
    // A shorter name means there was an "=". Only the first one splits, so "--render=a=b" gives
    // "a=b", and "--rate=" gives an empty value instead of taking the next argument.
    if (name.size() < argument.size()) {
      value = argument.substr(name.size() + 1);
    } else if (i + 1 < arguments.size()) {
      // Taken as it stands, even with a leading dash, which lets "--render -" work; the increment
      // keeps it from being read again as a song or option.
      value = arguments[++i];
    } else {
      return usage(quoted(name) + " wants a value");
    }
    if (name == "--separation") {
      std::optional<int> percent = numberIn(value, 0, 100);
      if (!percent)
        return usage("'--separation' takes a percentage from 0 to 100, not " + quoted(value));
      result.separation = *percent;
    } else if (name == "--rate") {
      std::optional<int> rate = numberIn(value, XMP_MIN_SRATE, XMP_MAX_SRATE);
      if (!rate) {
        return usage("'--rate' takes " + std::to_string(XMP_MIN_SRATE) + " to " +
                     std::to_string(XMP_MAX_SRATE) + " Hz, not " + quoted(value));
      }
      result.rate = *rate;
      rateGiven = true;
    } else {
      if (value.empty()) return usage("'--render' wants a file name (or '-')");
      result.output = value;
    }
  }
  // An empty file name was refused above, so a non-empty output means that "--render" was given.
  bool render = !result.output.empty();
  if (rateGiven && !render) return usage("'--rate' goes with '--render'");
  if (songs.empty()) return usage("no song given");
  if (render && songs.size() != 1) return usage("'--render' writes one song");
  for (const std::string& song : songs) {
    if (song.empty()) return usage("an empty song name");
  }
  result.kind = render ? Arguments::Kind::Render : Arguments::Kind::Play;
  result.songs = std::move(songs);
  return result;
}

}  // namespace player
