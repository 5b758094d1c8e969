#pragma once
// The header: rows 1 to 7 of the screen, always shown. The song's title, both its
// names, its format and channel count, where the song stands (order, pattern, row,
// speed, tempo), elapsed and total time with a progress bar, the volume, and what the
// player runs with (rate, variant, sound device).

#include <xmp.h>

#include <string>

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
};

struct HeaderState {
  int volume = 100;  // percent
  bool paused = false;
};

void drawHeader(const HeaderFacts& facts, const HeaderState& state, const xmp_frame_info& frame);

}  // namespace player
