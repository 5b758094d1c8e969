#pragma once
// The header: rows 1 to 7 of the screen, always shown. The song's title, both its
// names, its format and channel count, where the song stands (order, pattern, row,
// speed, tempo), elapsed and total time with a progress bar, the volume, and what the
// player runs with (rate, variant, sound device).

#include <xmp.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace player {

inline constexpr int kHeaderRows = 7;

struct HeaderFacts {
  std::string title;     // code page 437 bytes, each drawn as its glyph
  std::string dosName;   // code page 437
  std::string hostName;  // as screenName() gives it
  std::string format;
  int channels = 0;
  int orders = 0;
  int rate = 44100;
  std::string variant;       // one line: the installed variant, or why there is none
  bool variantNote = false;  // none is installed: shown as a note
  std::string sound;         // where the sound goes, or why nowhere
  bool soundDevice = true;
  int songNumber = 1;  // the song's place in the list played, 1-based
  int songCount = 1;
  int sequences = 1;  // the module's sequences (subsongs)
};

// The widest mute summary the header has room for.
inline constexpr size_t kMuteSummaryWidth = 15;

struct HeaderState {
  int volume = 100;  // percent
  bool paused = false;
  int separation = 70;  // percent
  bool loop = false;
  std::string mutes;  // "muted 1 3", "solo 2", empty with every channel heard
};

void drawHeader(const HeaderFacts& facts, const HeaderState& state, const xmp_frame_info& frame);

// "Protracker M.K., 4 channels" in at most `width` cells: a long format name loses
// words from its end (a long word its end), the channel count always shows whole.
std::string formatLine(std::string_view format, int channels, int width);

}  // namespace player
