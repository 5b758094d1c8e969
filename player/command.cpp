#include "player/command.h"

#include "pc/keyboard.h"

namespace player {

namespace {

constexpr uint16_t kEscape = 27;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;

}  // namespace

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
    default: return std::nullopt;
  }
}

}  // namespace player
