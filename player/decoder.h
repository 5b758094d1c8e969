#pragma once
// The song decoder: libxmp loads the module (any format it reads) and renders it one
// tick at a time, with its own interpolation and mixing as it sets them for a player.
// Nothing here knows of sound devices, the screen or keys.

#include <xmp.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace player {

// The separation peers play MODs with.
inline constexpr int kDefaultSeparation = 70;

// libxmp's amplification for a song of `channels` channels (0 to 3, each step doubles
// the output): its own factor 1 for up to four, where a full-scale note in every channel
// still fits; half of that for more, whose sum would clip at full scale.
int amplificationFor(int channels);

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

  // Starts playing at `rate` frames a second, 16-bit stereo, with the separation set and
  // the amplification for the song's channels. Empty or why not.
  std::string start(int rate);

  // Renders the next tick into frame(): false at the song's end. libxmp goes on into
  // the song's repeat; with the loop on that is played, without it the song ends.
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

  // Stereo separation, 0 (mono) to 100 % (libxmp's mix: channels panned hard left and
  // right at 100); kept for the next start too.
  void setSeparation(int percent);
  int separation() const { return separation_; }
  // The amplification the song plays with (amplificationFor() its channels).
  int amplification() const { return amplificationFor(channels()); }

  // Channel mute, 0-based channels (libxmp's channel mute): a muted channel is not
  // mixed. A start hears every channel but those the module keeps muted itself.
  bool channelMuted(int channel) const;
  void setChannelMuted(int channel, bool muted);

  // With the loop on, the song starts again at its end instead of ending.
  void setLoop(bool on);
  bool loops() const { return loop_; }

  // Goes to `ms` from the start of the current sequence: libxmp finds the order, the
  // rest is played through unheard, so that the next tick starts at that time. Past the
  // end the song ends (with the loop on: starts again).
  void seekTo(int ms);

  // The module's sequences (libxmp's subsongs: parts of the order list that loop on
  // their own, hidden patterns among them), 0-based; the current one from frame().
  int sequences() const { return module_.num_sequences; }
  int sequence() const { return frame_.sequence; }
  // Goes to the start of sequence `index`, the current one's too (nothing for one that
  // does not exist).
  void setSequence(int index);

  // The reason libxmp gives for one of its error codes.
  static std::string reason(int code);
  // Mends the samples of a loaded module that libxmp's player could not take safely
  // (a looped sample without data, a loop outside its sample); how many it mended.
  static int mend(xmp_module& module);
  int mendedSamples() const { return mended_; }

 private:
  std::string accept();
  void unload();

  // Plays the next tick; false at the song's end (or its repeat without the loop).
  bool playTick();

  xmp_context context_;
  xmp_module_info module_{};
  xmp_frame_info frame_{};
  bool loaded_ = false;
  bool started_ = false;
  bool ended_ = false;
  int mended_ = 0;
  int separation_ = kDefaultSeparation;
  bool loop_ = false;
  // The repeats of the song heard as part of it (the loop was on when they began).
  int loopsPlayed_ = 0;
  // A tick rendered ahead (by a seek) that renderTick() hands out next.
  bool held_ = false;
  std::array<bool, XMP_MAX_CHANNELS> muted_{};
};

}  // namespace player
