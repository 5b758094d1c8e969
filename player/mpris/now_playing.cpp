/*
 * Compares two playback snapshots to find what must be signalled, and builds the text values the
 * bus carries: track paths, status words, URLs and titles.
 */
#include "player/mpris/now_playing.h"

#include <cstdlib>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace player::mpris {

std::string trackId(int number) {
  return "/io/github/songpick/puls/track/" + std::to_string(number);
}

const char* statusName(Status status) {
  switch (status) {
    case Status::Playing: return "Playing";
    case Status::Paused: return "Paused";
    case Status::Stopped: return "Stopped";
  }
  return "Stopped";
}

std::vector<const char*> changedProperties(const NowPlaying& before, const NowPlaying& after) {
  std::vector<const char*> names;
  // These four fields travel together in one property, so a change in one resends them all.
  if (before.track != after.track || before.title != after.title || before.url != after.url ||
      before.lengthUs != after.lengthUs) {
    names.push_back("Metadata");
  }
  if (before.status != after.status) names.push_back("PlaybackStatus");
  if (before.volume != after.volume) names.push_back("Volume");
  if (before.canGoNext != after.canGoNext) names.push_back("CanGoNext");
  if (before.canGoPrevious != after.canGoPrevious) names.push_back("CanGoPrevious");
  return names;
}

bool positionJumped(const NowPlaying& before, const NowPlaying& after) {
  if (before.track != after.track) return false;  // a new song is new metadata
  // Time is added only if the earlier snapshot was playing and the clock advanced, which also
  // keeps the unsigned subtraction from wrapping. From 10,000,000 us at 5000 ms, a sample at 5020
  // ms is expected at 10,020,000; one at 10,600,000 is 580,000 off and counts as a jump.
  int64_t expected = before.positionUs;
  if (before.status == Status::Playing && after.sampledMs > before.sampledMs) {
    expected += static_cast<int64_t>(after.sampledMs - before.sampledMs) * 1000;
  }
  return std::llabs(after.positionUs - expected) > kJumpUs;
}

std::string fileUrl(std::string_view absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : absolutePath) {
    // Unsigned, so that bytes from 0x80 up give table indexes between 0 and 15; a space, 0x20,
    // becomes %20.
    auto byte = static_cast<unsigned char>(c);
    bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                 (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                 byte == '~' || byte == '/';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 15];
    }
  }
  return url;
}

std::string shownTitle(std::string_view moduleTitle, std::string_view fileName) {
  // 0xFF is the no-break space of code page 437; the cast lets it match where char is signed.
  auto blank = [](char c) { return c == ' ' || c == '\0' || c == static_cast<char>(0xFF); };
  size_t first = 0, last = moduleTitle.size();
  while (first < last && blank(moduleTitle[first])) ++first;
  while (last > first && blank(moduleTitle[last - 1])) --last;
  // An empty or all-blank title leaves `first` equal to `last` and falls through to the file name.
  if (first < last) return pc::cp437ToUtf8(moduleTitle.substr(first, last - first));
  std::string title;
  for (char32_t ch : pc::decodeUtf8(fileName)) {
    // A control character in a name would break the desktop's one-line title.
    pc::appendUtf8(title, ch < 0x20 || ch == 0x7F ? U'\uFFFD' : ch);
  }
  return title;
}

}  // namespace player::mpris
