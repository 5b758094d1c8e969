/*
 * Maps one key code to at most one command through a single switch, with the digits 1 to 9 worked
 * out after it; nothing is carried out here and no state is kept between calls.
 */
#include "player/command.h"

#include "pc/keyboard.h"
#include "player/key_codes.h"

namespace player {

namespace {

using keys::kEscape;
using keys::kHome;
using keys::kLeft;
using keys::kRight;

constexpr int64_t kSeekStepMs = 10000;

}  // namespace

// Characters and the codes of special keys share one 16-bit value, so a new case must not repeat a
// value already in the switch. Letters are listed in both cases because the code is compared as it
// comes.
std::optional<Command> commandForKey(uint16_t code) {
  using Kind = Command::Kind;
  switch (code) {
    case kEscape:
    case 'q':
    case 'Q': return Command{Kind::Stop};
    case ' ': return Command{Kind::TogglePause};
    case kLeft: return Command{Kind::PreviousOrder};
    case kRight: return Command{Kind::NextOrder};
    case '+':
    case '=': return Command{Kind::VolumeUp};
    case '-':
    case '_': return Command{Kind::VolumeDown};
    case pc::kKeyPlayPause: return Command{Kind::TogglePause};
    case pc::kKeyStopMedia: return Command{Kind::Stop};
    case pc::kKeyNextTrack: return Command{Kind::NextSong};
    case pc::kKeyPreviousTrack: return Command{Kind::PreviousSong};
    case '[': return Command{Kind::SeekBy, -kSeekStepMs};
    case ']': return Command{Kind::SeekBy, kSeekStepMs};
    case kHome: return Command{Kind::SeekTo, 0};
    case 'l':
    case 'L': return Command{Kind::ToggleLoop};
    case 'n':
    case 'N': return Command{Kind::NextSong};
    case 'p':
    case 'P': return Command{Kind::PreviousSong};
    case '<': return Command{Kind::PreviousSequence};
    case '>': return Command{Kind::NextSequence};
    case '(': return Command{Kind::SeparationDown};
    case ')': return Command{Kind::SeparationUp};
    case 'u':
    case 'U': return Command{Kind::UnmuteAll};
    // Channels count from 0, so the tenth is 9; '0' - '1' would give -1.
    case '0': return Command{Kind::ToggleMute, 9};
    default: break;
  }
  // 1 to 9: channels 1 to 9 (0 is the tenth).
  if (code >= '1' && code <= '9') return Command{Kind::ToggleMute, code - '1'};
  return std::nullopt;
}

}  // namespace player
