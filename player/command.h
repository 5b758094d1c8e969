#pragma once
// What the listener asks of the player, whether by a key, a media key or the desktop's
// now-playing controls: one vocabulary, carried out by the session. Keys are turned into
// commands here; the views take their own keys (moving a cursor, choosing a view) first.

#include <cstdint>
#include <optional>

namespace player {

struct Command {
  enum class Kind {
    Stop,
    TogglePause,
    Play,
    Pause,
    PreviousOrder,
    NextOrder,
    VolumeUp,
    VolumeDown,
    SetVolume,  // value: percent
    SeekBy,     // value: milliseconds, negative backwards
    SeekTo,     // value: milliseconds from the song's start
    NextSong,
    PreviousSong,
    NextSequence,
    PreviousSequence,
    ToggleMute,  // value: channel, 0-based
    Solo,        // value: channel, 0-based
    UnmuteAll,
    ToggleLoop,
    SeparationDown,
    SeparationUp,
  };
  Kind kind;
  int64_t value = 0;
  friend bool operator==(const Command&, const Command&) = default;
};

// The command a key gives, if it gives one.
std::optional<Command> commandForKey(uint16_t code);

}  // namespace player
