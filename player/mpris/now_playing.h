#pragma once
// What the desktop's now-playing controls are told of the song: its facts and where it
// stands, as the MPRIS 2 player interface gives them (times in microseconds). Pure, so
// that what changed, and whether the position jumped, can be tested.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace player::mpris {

enum class Status { Playing, Paused, Stopped };

struct NowPlaying {
  int track = 1;      // the song's number in the list, from 1
  std::string title;  // UTF-8
  std::string url;    // file:// URL of the song
  int64_t lengthUs = 0;
  int64_t positionUs = 0;
  uint64_t sampledMs = 0;  // when the position was read (the timer's clock)
  Status status = Status::Playing;
  double volume = 1.0;  // 1.0 is 100 %
  bool canGoNext = false;
  bool canGoPrevious = false;
  friend bool operator==(const NowPlaying&, const NowPlaying&) = default;
};

// The D-Bus object path that names track `number` (MPRIS's track id).
std::string trackId(int number);
// "Playing", "Paused" or "Stopped".
const char* statusName(Status status);

// The player interface's properties that differ between the two and that are signalled
// when they change (Position is not: a jump is signalled as Seeked instead).
std::vector<const char*> changedProperties(const NowPlaying& before, const NowPlaying& after);

// Whether the position moved otherwise than by playing on since `before` (a seek, a jump
// to another order): more than kJumpUs off where it would be.
inline constexpr int64_t kJumpUs = 500'000;
bool positionJumped(const NowPlaying& before, const NowPlaying& after);

// The file:// URL of an absolute path: every byte but the unreserved characters and "/"
// percent-encoded, so that any file name gives a valid URL.
std::string fileUrl(std::string_view absolutePath);

// The title the desktop shows: the module's title (code page 437 bytes, as the screen
// shows them) without its surrounding blanks, or the file's name (its bytes as UTF-8,
// each invalid byte as U+FFFD) where the module has none.
std::string shownTitle(std::string_view moduleTitle, std::string_view fileName);

}  // namespace player::mpris
