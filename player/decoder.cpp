#include "player/decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace player {

int amplificationFor(int channels) { return channels <= 4 ? 1 : 0; }

Decoder::Decoder() : context_(xmp_create_context()) {}

Decoder::~Decoder() {
  unload();
  xmp_free_context(context_);
}

std::string Decoder::reason(int code) {
  switch (-code) {
    case XMP_ERROR_FORMAT: return "unknown format";
    case XMP_ERROR_LOAD: return "damaged or cut short";
    case XMP_ERROR_DEPACK: return "cannot be unpacked";
    case XMP_ERROR_SYSTEM: return std::string("cannot be read: ") + std::strerror(errno);
    case XMP_ERROR_INVALID: return "invalid";
    case XMP_ERROR_STATE: return "player in the wrong state";
    default: return "libxmp error " + std::to_string(code);
  }
}

// Mends what libxmp's loaders let through and its player cannot take: a looped
// sample whose data is missing (a file cut short before its samples) is read through a
// null pointer when it plays, and a loop outside its sample runs off its end. Such a
// sample is made silent, or plays once; the rest of the song plays as it is. The
// number of samples mended.
int Decoder::mend(xmp_module& module) {
  int mended = 0;
  for (int i = 0; i < module.smp; ++i) {
    xmp_sample& sample = module.xxs[i];
    if (!(sample.flg & XMP_SAMPLE_LOOP) || sample.len <= 0) continue;
    if (!sample.data) {
      sample.len = 0;
      sample.flg &= ~XMP_SAMPLE_LOOP;
      ++mended;
    } else if (sample.lps < 0 || sample.lps >= sample.lpe || sample.lpe > sample.len) {
      sample.flg &= ~XMP_SAMPLE_LOOP;
      ++mended;
    }
  }
  return mended;
}

std::string Decoder::accept() {
  xmp_get_module_info(context_, &module_);
  if (!module_.mod) return "no module";
  loaded_ = true;
  mended_ = mend(*module_.mod);
  return {};
}

void Decoder::unload() {
  if (started_) xmp_end_player(context_);
  if (loaded_) xmp_release_module(context_);
  started_ = loaded_ = ended_ = held_ = false;
  module_ = {};
  frame_ = {};
}

std::string Decoder::loadFile(const std::string& path) {
  unload();
  if (int code = xmp_load_module(context_, path.c_str()); code != 0) return reason(code);
  return accept();
}

std::string Decoder::loadBytes(std::span<const uint8_t> bytes) {
  unload();
  if (bytes.empty()) return "an empty file";
  int code = xmp_load_module_from_memory(context_, bytes.data(), static_cast<long>(bytes.size()));
  if (code != 0) return reason(code);
  return accept();
}

std::string Decoder::start(int rate) {
  if (!loaded_) return "no module loaded";
  if (int code = xmp_start_player(context_, rate, 0); code != 0) return reason(code);
  started_ = true;
  ended_ = held_ = false;
  loopsPlayed_ = 0;
  // Every channel is heard at the start but those the module itself keeps muted: libxmp
  // would keep the mutes of the song played before.
  for (int channel = 0; channel < XMP_MAX_CHANNELS; ++channel) {
    bool muted = channel < module_.mod->chn && (module_.mod->xxc[channel].flg & XMP_CHANNEL_MUTE);
    xmp_channel_mute(context_, channel, muted ? 1 : 0);
    muted_[static_cast<size_t>(channel)] = muted;
  }
  // libxmp sets its own mix and amplification when it starts.
  xmp_set_player(context_, XMP_PLAYER_MIX, separation_);
  xmp_set_player(context_, XMP_PLAYER_AMP, amplification());
  xmp_get_frame_info(context_, &frame_);
  return {};
}

bool Decoder::playTick() {
  if (xmp_play_frame(context_) != 0) {
    ended_ = true;
    return false;
  }
  xmp_get_frame_info(context_, &frame_);
  // The first tick of another pass belongs to the song's repeat, not to the song.
  if (frame_.loop_count > loopsPlayed_) {
    if (!loop_) {
      ended_ = true;
      return false;
    }
    loopsPlayed_ = frame_.loop_count;
  }
  return true;
}

bool Decoder::renderTick() {
  if (!started_ || ended_) return false;
  if (held_) {
    held_ = false;
    return true;
  }
  return playTick();
}

void Decoder::seekTo(int ms) {
  if (!started_) return;
  ms = std::max(ms, 0);
  ended_ = held_ = false;
  // libxmp's seek lands on the start of the order that holds `ms` (its sequence's
  // first order by a restart); its position shows from the next tick on.
  int order = xmp_seek_time(context_, ms);
  if (order == frame_.pos && order > 0) {
    // libxmp stays where it is when told the order it plays: one step back, one tick
    // played there unheard, then the order again. From the sequence's first order the
    // step back is a restart, which lands there by itself.
    bool first = module_.seq_data && frame_.sequence >= 0 &&
                 frame_.sequence < module_.num_sequences &&
                 module_.seq_data[frame_.sequence].entry_point == order;
    xmp_prev_position(context_);
    if (!first) {
      xmp_play_frame(context_);
      xmp_set_position(context_, order);
    }
  }
  int loops = loopsPlayed_;
  while (playTick()) {
    // A tick's time is where it ends; the tick that reaches `ms` is the next one heard,
    // and so is the first of the song's repeat.
    if (frame_.time >= ms || loopsPlayed_ != loops) {
      held_ = true;
      return;
    }
  }
}

void Decoder::setSequence(int index) {
  if (!started_ || index < 0 || index >= module_.num_sequences || !module_.seq_data) return;
  if (index == frame_.sequence) {
    // libxmp would stay put when told the order it plays: the sequence's start.
    seekTo(0);
    return;
  }
  ended_ = held_ = false;
  xmp_set_position(context_, module_.seq_data[index].entry_point);
}

void Decoder::setLoop(bool on) { loop_ = on; }

void Decoder::setSeparation(int percent) {
  separation_ = std::clamp(percent, 0, 100);
  if (started_) xmp_set_player(context_, XMP_PLAYER_MIX, separation_);
}

bool Decoder::channelMuted(int channel) const {
  return channel >= 0 && channel < XMP_MAX_CHANNELS && muted_[static_cast<size_t>(channel)];
}

void Decoder::setChannelMuted(int channel, bool muted) {
  if (!started_ || channel < 0 || channel >= XMP_MAX_CHANNELS) return;
  muted_[static_cast<size_t>(channel)] = muted;
  xmp_channel_mute(context_, channel, muted ? 1 : 0);
}

std::span<const int16_t> Decoder::tickSamples() const {
  if (!frame_.buffer || frame_.buffer_size <= 0) return {};
  return {static_cast<const int16_t*>(frame_.buffer),
          static_cast<size_t>(frame_.buffer_size) / sizeof(int16_t)};
}

void Decoder::previousOrder() {
  if (started_ && !ended_) xmp_prev_position(context_);
}

void Decoder::nextOrder() {
  if (started_ && !ended_) xmp_next_position(context_);
}

void Decoder::setVolume(int percent) {
  if (started_) xmp_set_player(context_, XMP_PLAYER_VOLUME, percent);
}

}  // namespace player
