#pragma once
// The song decoder: libxmp loads the module (any format it reads) and renders it one
// tick at a time, with its own interpolation and mixing as it sets them for a player.
// Nothing here knows of sound devices, the screen or keys.

#include <xmp.h>

#include <cstdint>
#include <span>
#include <string>

namespace player {

class Decoder {
 public:
  Decoder();
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Loads a module from a file, or from its bytes. Empty on success, else why not, in
  // libxmp's words ("unsupported module format", ...).
  std::string loadFile(const std::string& path);
  std::string loadBytes(std::span<const uint8_t> bytes);
  bool loaded() const { return loaded_; }

  // Starts playing at `rate` frames a second, 16-bit stereo. Empty or why not.
  std::string start(int rate);

  // Renders the next tick into frame(): false at the song's end (libxmp would loop to
  // its start; this player never loops).
  bool renderTick();
  const xmp_frame_info& frame() const { return frame_; }
  // The samples of the tick just rendered, interleaved left/right.
  std::span<const int16_t> tickSamples() const;

  const xmp_module_info& module() const { return module_; }
  // The format name libxmp gives ("Protracker M.K.", ...).
  const char* format() const { return module_.mod ? module_.mod->type : ""; }
  int channels() const { return module_.mod ? module_.mod->chn : 0; }

  // Steering: the previous or next order, the volume (0-200 %, 100 as rendered).
  void previousOrder();
  void nextOrder();
  void setVolume(int percent);
  // Channel mute (0-based channels): a muted channel is not mixed.
  bool channelMuted(int channel) const;
  void setChannelMuted(int channel, bool muted);

  // The reason libxmp gives for one of its error codes.
  static std::string reason(int code);
  // Mends the samples of a loaded module that libxmp's player could not take safely
  // (a looped sample without data, a loop outside its sample); how many it mended.
  static int mend(xmp_module& module);
  int mendedSamples() const { return mended_; }

 private:
  std::string accept();
  void unload();

  xmp_context context_;
  xmp_module_info module_{};
  xmp_frame_info frame_{};
  bool loaded_ = false;
  bool started_ = false;
  bool ended_ = false;
  int mended_ = 0;
};

}  // namespace player
