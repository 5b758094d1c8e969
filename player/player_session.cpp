#include "player/player_session.h"

#include <algorithm>

#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "player/screen_text.h"
#include "player/shown_name.h"

namespace player {

namespace {

// The module's title: its bytes up to the first NUL.
std::string titleOf(const xmp_module_info& module) {
  if (!module.mod) return {};
  const char* name = module.mod->name;
  size_t length = 0;
  while (length < sizeof module.mod->name && name[length]) ++length;
  return std::string(name, length);
}

}  // namespace

PlayerSession::PlayerSession(Decoder& decoder, SessionSetup setup)
    : decoder_(decoder), setup_(std::move(setup)) {
  int rate = setup_.variant.rate();
  failure_ = decoder_.start(rate);
  if (!failure_.empty()) return;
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
  facts_.variantNote = setup_.variant.file.status != pkg::VariantStatus::Installed;
  heardFrame_.module = &decoder_.module();
  heardFrame_.rate = rate;

  displays_ = std::make_unique<Displays>(setup_.variant.answers, kBody, facts_.channels);
  pc::Video& v = pc::video();
  // On a VGA the displays draw in the graphics mode, the header in the 8 x 14 font.
  if (displays_->any() && v.adapter() == pc::kAdapterVga) v.setMode(pc::kModeGraphics);
  forgetGraphicsCells();
  v.setCursorVisible(false);
  for (int row = 0; row < pc::Video::kRows; ++row) {
    putText(0, row, currentStyle().body, "", pc::Video::kColumns);
  }

  // The song starts now, everything else being ready.
  uint64_t now = pc::host().milliseconds();
  playback_->start(now);
  nextFrameMs_ = now;
  describeSound();
}

void PlayerSession::describeSound() {
  const SoundOutput& output = playback_->output();
  facts_.soundDevice = output.hasDevice();
  facts_.sound = facts_.soundDevice ? "Sound: " + output.driver()
                                    : "Silent: " + screenName(output.why());
  shownLost_ = output.lost();
}

PlayerSession::~PlayerSession() = default;

bool PlayerSession::step() {
  if (!playback_ || stopped_) return false;
  pc::Host& host = pc::host();
  uint64_t now = host.milliseconds();
  playback_->pump(now);
  bool changed = takeKeys() || playback_->output().lost() != shownLost_;
  if (stopped_) return false;
  // A paused song shows its frame once, and again only when a key or the device
  // changed something.
  bool due = heard_.paused ? changed : now >= nextFrameMs_ || changed;
  if (due) {
    drawFrame();
    if (now >= nextFrameMs_) nextFrameMs_ = std::max(nextFrameMs_ + kFrameMs, now + 1);
    if (heard_.ended) return false;
  }
  host.waitForInput(heard_.paused ? now + kPausedLookMs : nextFrameMs_);
  return true;
}

bool PlayerSession::takeKeys() {
  pc::Keyboard& keys = pc::keyboard();
  if (keys.takeBreak()) {
    stopped_ = true;
    return true;
  }
  bool any = false;
  // Only what has come: testing an empty buffer would hand the host a wait.
  while (keys.count() > 0 && !stopped_) {
    if (auto press = keys.take()) {
      any = true;
      if (auto command = commandForKey(press->code)) apply(*command);
    }
  }
  return any;
}

void PlayerSession::apply(const Command& command) {
  using Kind = Command::Kind;
  switch (command.kind) {
    case Kind::Stop: stopped_ = true; break;
    case Kind::TogglePause: playback_->togglePause(); break;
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
    default: break;
  }
}

void PlayerSession::drawFrame() {
  playback_->heard(heard_);
  if (heard_.soundLost != shownLost_ || facts_.soundDevice != playback_->output().hasDevice()) {
    describeSound();
  }
  heardFrame_.frame = &heard_.frame;
  heardFrame_.output = heard_.output;
  HeaderState state{volume_, heard_.paused};
  drawHeader(facts_, state, heard_.frame);
  drawBody();
}

void PlayerSession::drawBody() {
  if (displays_->any()) {
    displays_->draw(pc::video(), heardFrame_);
  } else {
    drawChannelView(BodyArea{kBody.top, kBody.rows}, decoder_.module(), heard_.frame,
                    facts_.channels);
  }
}

}  // namespace player
