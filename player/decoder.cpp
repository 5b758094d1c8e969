#include "player/decoder.h"

#include <cerrno>
#include <cstring>

namespace player {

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
  started_ = loaded_ = ended_ = false;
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
  ended_ = false;
  xmp_get_frame_info(context_, &frame_);
  return {};
}

bool Decoder::renderTick() {
  if (!started_ || ended_) return false;
  if (xmp_play_frame(context_) != 0) {
    ended_ = true;
    return false;
  }
  xmp_get_frame_info(context_, &frame_);
  // The first tick of a second pass belongs to the song's repeat, not to the song.
  if (frame_.loop_count > 0) {
    ended_ = true;
    return false;
  }
  return true;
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

bool Decoder::channelMuted(int channel) const {
  if (!started_ || channel < 0 || channel >= channels()) return false;
  return xmp_channel_mute(context_, channel, -1) == 1;
}

void Decoder::setChannelMuted(int channel, bool muted) {
  if (started_ && channel >= 0 && channel < channels()) {
    xmp_channel_mute(context_, channel, muted ? 1 : 0);
  }
}

}  // namespace player
