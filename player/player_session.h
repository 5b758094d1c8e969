#pragma once
// One song being played: the decoder, the sound, the screen and the keys together. The
// program calls step() until it says the song is over; each step gives the sound
// output its due, takes the keys, draws a frame when one is due and sleeps until the
// next one is, or a key comes. While paused nothing is drawn until something changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "player/command.h"
#include "player/decoder.h"
#include "player/displays/displays.h"
#include "player/header_view.h"
#include "player/heard_frame.h"
#include "player/installed_variant.h"
#include "player/playback.h"
#include "player/song_finder.h"
#include "player/views/view_set.h"

namespace player {

// The time between frames of the screen, and while paused between looks at the sound
// device (a lost one is said on the screen) and at the desktop's controls.
inline constexpr int kFrameMs = 33;
inline constexpr int kPausedLookMs = 100;
inline constexpr int kVolumeStep = 10;
inline constexpr int kMaxVolume = 200;

inline constexpr int kSeparationStep = 10;

struct SessionSetup {
  Song song;
  InstalledVariant variant;
  bool useDevice = true;  // false: the null output, whatever the machine has
  // What the listener set for the songs before this one.
  int volume = 100;
  int separation = kDefaultSeparation;
  bool loop = false;
  // The song's place in the list of songs played, 1-based.
  int songNumber = 1;
  int songCount = 1;
};

// How a session ended: the song played to its end, the listener stopped, or asked for
// the next or the previous song of the list.
enum class SessionEnd { Ended, Stopped, NextSong, PreviousSong };

class PlayerSession {
 public:
  // `decoder` holds the loaded song; it is started here at the variant's rate.
  PlayerSession(Decoder& decoder, SessionSetup setup);
  ~PlayerSession();

  // Why the song cannot play (the decoder would not start); empty when it can.
  const std::string& failure() const { return failure_; }

  // One pass: false once the song is over or stopped.
  bool step();
  // Draws the screen for the heard moment now.
  void drawFrame();

  // Carries out what the listener asked for.
  void apply(const Command& command);

  bool stopped() const { return end_ == SessionEnd::Stopped; }
  // How it ended, once step() has said so.
  SessionEnd end() const { return end_.value_or(SessionEnd::Ended); }
  int volume() const { return volume_; }
  int separation() const { return decoder_.separation(); }
  bool loops() const { return decoder_.loops(); }
  const HeardFrame& heardFrame() const { return heardFrame_; }
  const Heard& heard() const { return heard_; }
  const Playback& playback() const { return *playback_; }
  const InstalledVariant& variant() const { return setup_.variant; }
  // The displays as drawn now: filling the body, or below a view.
  const Displays& displays() const;
  const ViewSet& views() const { return *views_; }

 private:
  // The body below the header: the view shown, and the installed variant's displays
  // below it or, with no view shown, in the whole body.
  void drawBody();
  // Whether any key was taken.
  bool takeKeys();
  // The header's line for where the sound goes.
  void describeSound();
  void takeKey(uint16_t code);
  // Channel mute steering: one channel, all but one, none.
  void toggleMute(int channel);
  void solo(int channel);
  void unmuteAll();
  void setSeparation(int percent);
  // The mutes, as the header shows them.
  std::string muteSummary() const;

  Decoder& decoder_;
  SessionSetup setup_;
  std::unique_ptr<Playback> playback_;
  std::unique_ptr<Displays> displays_;        // in the whole body
  std::unique_ptr<Displays> displaysBeside_;  // below a view
  BodySplit split_;
  std::unique_ptr<ViewSet> views_;
  std::optional<View> drawnView_;  // the view the body shows, once drawn
  std::string failure_;
  HeaderFacts facts_;
  Heard heard_;
  HeardFrame heardFrame_;
  int volume_ = 100;
  std::optional<SessionEnd> end_;
  uint64_t nextFrameMs_ = 0;
  bool shownLost_ = false;  // the screen says the sound device is lost
  bool applied_ = false;    // a command was carried out since the last step
};

}  // namespace player
