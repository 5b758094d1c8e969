/*
 * Plays one song from starting the decoder to the moment the session ends. The constructor either
 * stores why the decoder would not start, and builds nothing more, or sets up playback, header
 * facts, displays and views and starts the sound. Each step() then pumps the output, turns keys
 * into commands and draws when a frame is due. Commands from keys and from outside meet in
 * apply(), which flags the change so that a paused screen is redrawn too. The song state drawn,
 * and the point relative seeks count from, is heard_, which drawFrame() refreshes. Once end_ is
 * set, step() returns false from then on.
 */
#include "player/player_session.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc/keyboard.h"
#include "pc/timer.h"
#include "pc/video.h"
#include "player/screen_text.h"
#include "player/shown_name.h"

namespace player {

namespace {

// The module's title: its bytes up to the first NUL.
std::string titleOf(const xmp_module_info& module) {
  if (!module.mod) return {};
  const char* name = module.mod->name;
  // A title that fills its whole field may have no NUL, so the field's size bounds the search as
  // well.
  size_t length = 0;
  while (length < sizeof module.mod->name && name[length]) ++length;
  return std::string(name, length);
}

}  // namespace

PlayerSession::PlayerSession(Decoder& decoder, SessionSetup setup)
    : decoder_(decoder), setup_(std::move(setup)) {
  int rate = setup_.variant.rate();
  decoder_.setSeparation(setup_.separation);
  failure_ = decoder_.start(rate);
  // From here on playback_, displays_ and views_ stay null. step() checks for that, but the
  // accessors that dereference them may be called only when failure() is empty.
  if (!failure_.empty()) return;
  decoder_.setLoop(setup_.loop);
  volume_ = std::clamp(setup_.volume, 0, kMaxVolume);
  // Set on the decoder directly, as there is no Playback yet and so nothing queued to steer
  // around.
  if (volume_ != 100) decoder_.setVolume(volume_);
  playback_ = std::make_unique<Playback>(decoder_, rate, setup_.useDevice);

  const xmp_module_info& module = decoder_.module();
  facts_.title = titleOf(module);
  facts_.dosName = setup_.song.dosName;
  facts_.hostName = screenName(setup_.song.hostName);
  facts_.format = screenName(decoder_.format());
  facts_.channels = decoder_.channels();
  facts_.orders = module.mod ? module.mod->len : 0;
  facts_.rate = playback_->rate();
  facts_.variant = setup_.variant.description();
  facts_.variantNote = setup_.variant.file.status == pkg::VariantStatus::Damaged;
  facts_.songNumber = setup_.songNumber;
  facts_.songCount = setup_.songCount;
  facts_.sequences = decoder_.sequences();
  // A pointer into the decoder, which must therefore outlive this session.
  heardFrame_.module = &decoder_.module();
  heardFrame_.rate = rate;

  displays_ = std::make_unique<Displays>(setup_.variant.answers, kBody, facts_.channels);
  pc::Video& v = pc::video();
  // On a VGA the displays draw in the graphics mode, the header and the views in the
  // 8 x 14 font.
  if (displays_->any() && v.adapter() == pc::kAdapterVga) v.setMode(pc::kModeGraphics);
  // Split only after the mode is set, because the result depends on whether the screen is in
  // graphics.
  split_ = splitBody(setup_.variant.answers, kBody, v.graphics());
  // Without displays in the variant displaysBeside_ stays null, and drawBody() gives a view the
  // whole body.
  if (displays_->any()) {
    displaysBeside_ =
        std::make_unique<Displays>(setup_.variant.answers, split_.displays, facts_.channels);
  }
  views_ = std::make_unique<ViewSet>(module, facts_.channels, displays_->any());
  forgetGraphicsCells();
  v.setCursorVisible(false);
  for (int row = 0; row < pc::Video::kRows; ++row) {
    putText(0, row, currentStyle().body, "", pc::Video::kColumns);
  }

  // The song starts now, everything else being ready.
  uint64_t now = pc::timer().milliseconds();
  playback_->start(now);
  // Due at once, so the first step() draws.
  nextFrameMs_ = now;
  describeSound();
}

// Besides the text this records the lost state it was written for. step() and drawFrame() compare
// shownLost_ with the current state to see that the line is out of date.
void PlayerSession::describeSound() {
  const SoundOutput& output = playback_->output();
  facts_.soundDevice = output.hasDevice();
  facts_.sound =
      facts_.soundDevice ? "Sound: " + output.driver() : "Silent: " + screenName(output.why());
  shownLost_ = output.lost();
}

PlayerSession::~PlayerSession() = default;

bool PlayerSession::step() {
  if (!playback_ || end_) return false;
  pc::Timer& clock = pc::timer();
  uint64_t now = clock.milliseconds();
  playback_->pump(now);
  // takeKeys() stands first so that the short circuit cannot skip it. applied_ adds commands given
  // through apply() between two steps; it is cleared just below, which also covers those the keys
  // set now.
  bool changed = takeKeys() || applied_ || playback_->output().lost() != shownLost_;
  applied_ = false;
  if (end_) return false;
  // A paused song shows its frame once, and again only when a key, a command (from the
  // desktop too) or the device changed something.
  bool due = heard_.paused ? changed : now >= nextFrameMs_ || changed;
  if (due) {
    drawFrame();
    // The schedule keeps its pace but does not catch up. With a frame due at 1000, drawing at 1005
    // makes the next due at 1033; drawing at 1100 gives 1101, so missed frames are skipped, not
    // drawn in a burst. A frame drawn early for a key leaves the schedule as it was.
    if (now >= nextFrameMs_) nextFrameMs_ = std::max(nextFrameMs_ + kFrameMs, now + 1);
    // Tested after drawing, so the song's final state still reaches the screen.
    if (heard_.ended) {
      end_ = SessionEnd::Ended;
      return false;
    }
  }
  clock.waitForInput(heard_.paused ? now + kPausedLookMs : nextFrameMs_);
  return true;
}

bool PlayerSession::takeKeys() {
  pc::Keyboard& keys = pc::keyboard();
  // A break goes before the keys waiting in the buffer, which are left unread.
  if (keys.takeBreak()) {
    end_ = SessionEnd::Stopped;
    return true;
  }
  // Set only for a real press. The loop below also stops once a key has ended the session, so keys
  // typed after it stay in the buffer.
  bool any = false;
  // Only what has come: testing an empty buffer would hand the host a wait.
  while (keys.count() > 0 && !end_) {
    if (auto press = keys.take()) {
      any = true;
      takeKey(press->code);
    }
  }
  return any;
}

// The views take their keys first; the rest are the player's commands.
void PlayerSession::takeKey(uint16_t code) {
  // A key the view took goes no further, even when it yields no command. takeKeys() still reports
  // it, so the view's change is drawn.
  if (views_->key(code)) {
    if (auto command = views_->takeCommand()) apply(*command);
    return;
  }
  if (auto command = commandForKey(code)) apply(*command);
}

const Displays& PlayerSession::displays() const {
  // The same choice as in drawBody(); with no displays beside a view, the whole-body set stands
  // in.
  return views_->shown() == View::Displays || !displaysBeside_ ? *displays_ : *displaysBeside_;
}

void PlayerSession::apply(const Command& command) {
  using Kind = Command::Kind;
  // Set for every command, so that step() draws even while paused.
  applied_ = true;
  switch (command.kind) {
    case Kind::Stop: end_ = SessionEnd::Stopped; break;
    case Kind::TogglePause: playback_->togglePause(); break;
    case Kind::Play: playback_->setPaused(false); break;
    case Kind::Pause: playback_->setPaused(true); break;
    case Kind::PreviousOrder: playback_->previousOrder(); break;
    case Kind::NextOrder: playback_->nextOrder(); break;
    case Kind::VolumeUp:
      volume_ = std::min(volume_ + kVolumeStep, kMaxVolume);
      playback_->setVolume(volume_);
      break;
    case Kind::VolumeDown:
      volume_ = std::max(volume_ - kVolumeStep, 0);
      playback_->setVolume(volume_);
      break;
    case Kind::SeekBy: {
      // From what is heard, not from what is decoded ahead of it.
      int64_t target = int64_t{heard_.frame.time} + command.value;
      // The sum is made in 64 bits and then clamped: 3000 ms heard and a step of -5000 give -2000,
      // which becomes 0.
      playback_->seekTo(static_cast<int>(std::clamp<int64_t>(target, 0, INT32_MAX)));
      break;
    }
    case Kind::SeekTo:
      playback_->seekTo(static_cast<int>(std::clamp<int64_t>(command.value, 0, INT32_MAX)));
      break;
    case Kind::NextSong: end_ = SessionEnd::NextSong; break;
    case Kind::PreviousSong: end_ = SessionEnd::PreviousSong; break;
    case Kind::NextSequence: playback_->setSequence(heard_.frame.sequence + 1); break;
    case Kind::PreviousSequence: playback_->setSequence(heard_.frame.sequence - 1); break;
    case Kind::ToggleMute: toggleMute(static_cast<int>(command.value)); break;
    case Kind::Solo: solo(static_cast<int>(command.value)); break;
    case Kind::UnmuteAll: unmuteAll(); break;
    case Kind::ToggleLoop: playback_->setLoop(!decoder_.loops()); break;
    case Kind::SeparationDown: setSeparation(decoder_.separation() - kSeparationStep); break;
    case Kind::SeparationUp: setSeparation(decoder_.separation() + kSeparationStep); break;
    case Kind::SetVolume:
      volume_ = static_cast<int>(std::clamp<int64_t>(command.value, 0, kMaxVolume));
      playback_->setVolume(volume_);
      break;
    default: break;
  }
}

void PlayerSession::toggleMute(int channel) {
  // Channels count from 0 here, from 1 in muteSummary(). A number the song does not have is
  // ignored.
  if (channel < 0 || channel >= facts_.channels) return;
  playback_->setChannelMuted(channel, !decoder_.channelMuted(channel));
}

// Solo: only that channel is heard; asked again of the one channel heard, all are.
void PlayerSession::solo(int channel) {
  if (channel < 0 || channel >= facts_.channels) return;
  // True only if this channel is heard and every other one is muted. Of four channels with 0, 1
  // and 3 muted, solo(2) finds it true and unmutes all; in any other state it mutes 0, 1 and 3 and
  // unmutes 2, even if 2 was muted before.
  bool alreadyAlone = !decoder_.channelMuted(channel);
  for (int other = 0; other < facts_.channels && alreadyAlone; ++other) {
    if (other != channel && !decoder_.channelMuted(other)) alreadyAlone = false;
  }
  for (int other = 0; other < facts_.channels; ++other) {
    playback_->setChannelMuted(other, !alreadyAlone && other != channel);
  }
}

void PlayerSession::unmuteAll() {
  for (int channel = 0; channel < facts_.channels; ++channel) {
    // A mute change drops the samples queued, so channels already heard are not touched.
    if (decoder_.channelMuted(channel)) playback_->setChannelMuted(channel, false);
  }
}

void PlayerSession::setSeparation(int percent) {
  playback_->setSeparation(std::clamp(percent, 0, 100));
}

std::string PlayerSession::muteSummary() const {
  std::vector<int> muted;
  for (int channel = 0; channel < facts_.channels; ++channel) {
    if (decoder_.channelMuted(channel)) muted.push_back(channel + 1);
  }
  if (muted.empty()) return {};
  int heard = facts_.channels - static_cast<int>(muted.size());
  // With eight channels and only the third heard this gives "solo 3". A song of two channels keeps
  // the plain form, such as "muted 1".
  if (heard == 1 && facts_.channels > 2) {
    for (int channel = 0; channel < facts_.channels; ++channel) {
      if (!decoder_.channelMuted(channel)) return "solo " + std::to_string(channel + 1);
    }
  }
  std::string list = "muted";
  for (int channel : muted) list += " " + std::to_string(channel);
  // A list too wide for the header shrinks to a count, such as "12 muted".
  if (list.size() <= kMuteSummaryWidth) return list;
  return std::to_string(muted.size()) + " muted";
}

void PlayerSession::drawFrame() {
  // Comes first, since the header, the views and the displays below must all show the same moment.
  playback_->heard(heard_);
  // The device test also notices one that came back, for instance when resuming tried a lost
  // device again.
  if (heard_.soundLost != shownLost_ || facts_.soundDevice != playback_->output().hasDevice()) {
    describeSound();
  }
  heardFrame_.frame = &heard_.frame;
  heardFrame_.output = heard_.output;
  HeaderState state;
  state.volume = volume_;
  state.paused = heard_.paused;
  state.separation = decoder_.separation();
  state.loop = decoder_.loops();
  state.mutes = muteSummary();
  drawHeader(facts_, state, heard_.frame);
  drawBody();
}

void PlayerSession::drawBody() {
  pc::Video& v = pc::video();
  const View view = views_->shown();
  // drawnView_ is empty before the first frame, so that frame blanks the body too.
  if (drawnView_ != view) {
    // Another view: the body is blanked once, and in the graphics mode what the
    // displays drew over the text cells is forgotten.
    forgetGraphicsCells();
    for (int row = kBody.top; row < kBody.top + kBody.rows; ++row) {
      putText(0, row, currentStyle().body, "", pc::Video::kColumns);
    }
    drawnView_ = view;
  }
  if (view == View::Displays) {
    displays_->draw(v, heardFrame_);
    return;
  }
  const ViewInput input{decoder_.module(), heard_.frame, facts_.channels,
                        playback_->mutedChannels()};
  // The view gets only its share of the body when displays are drawn below it.
  views_->draw(displaysBeside_ ? split_.view : kBody, input);
  if (displaysBeside_) displaysBeside_->draw(v, heardFrame_);
}

}  // namespace player
