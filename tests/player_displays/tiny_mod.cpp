/*
 * Builds a small one-pattern module in memory and plays it through libxmp, so a test can examine
 * the player's state and recent audio. sineCycle makes a loopable waveform, tinyMod packs such
 * samples and a note list into file bytes, and renderSong loads those bytes, plays a number of
 * frames and calls the visitor once at the end.
 */
#include "tests/player_displays/tiny_mod.h"

#include <cmath>
#include <numbers>

namespace player::test {
namespace {

// High byte first, as the MOD format stores its 16-bit fields.
void putWord(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value);
}

}  // namespace

std::vector<uint8_t> tinyMod(int channels, const std::vector<std::vector<int8_t>>& samples,
                             const std::vector<TinyNote>& notes) {
  // Title, 31 sample headers, song length and restart bytes, order table and tag: 1084 bytes, so
  // the pattern starts there.
  constexpr size_t kHeader = 20 + 31 * 30 + 2 + 128 + 4;
  const size_t patternBytes = 64u * channels * 4;
  std::vector<uint8_t> out(kHeader + patternBytes, 0);
  const std::string title = "tiny";
  for (size_t i = 0; i < title.size(); ++i) out[i] = static_cast<uint8_t>(title[i]);
  for (size_t s = 0; s < samples.size() && s < 31; ++s) {
    const size_t at = 20 + s * 30;
    // Lengths are stored in 16-bit words: 64 sample bytes give 32.
    const int words = static_cast<int>(samples[s].size() / 2);
    putWord(out, at + 22, words);
    out[at + 25] = 64;             // volume
    putWord(out, at + 26, 0);      // loop start
    putWord(out, at + 28, words);  // loop length: the whole sample
  }
  out[950] = 1;  // song length
  out[951] = 0;
  out[952] = 0;  // order 0: pattern 0
  const std::string tag = channels == 4   ? std::string("M.K.")
                          : channels < 10 ? std::to_string(channels) + "CHN"
                                          : std::to_string(channels) + "CH";
  for (int i = 0; i < 4; ++i) out[1080 + i] = static_cast<uint8_t>(tag[i]);
  for (const TinyNote& n : notes) {
    const size_t at = kHeader + (static_cast<size_t>(n.row) * channels + n.channel) * 4;
    // The sample number is split across two bytes: sample 17 with period 428 (0x1AC) gives 0x11,
    // 0xAC, 0x10.
    out[at] = static_cast<uint8_t>((n.sample & 0xF0) | (n.period >> 8));
    out[at + 1] = static_cast<uint8_t>(n.period);
    out[at + 2] = static_cast<uint8_t>((n.sample & 0x0F) << 4);
  }
  for (const auto& s : samples) {
    for (int8_t v : s) out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

// The end point is left out so the loop joins smoothly: length 4 and amplitude 100 give 0, 100, 0,
// -100. Amplitude must not exceed 127.
std::vector<int8_t> sineCycle(int length, int amplitude) {
  std::vector<int8_t> out(length);
  for (int i = 0; i < length; ++i) {
    out[i] =
        static_cast<int8_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * i / length)));
  }
  return out;
}

// Returns false without calling visit when the load fails.
bool renderSong(std::span<const uint8_t> song, int rate, int frames, const Visit& visit, int keep) {
  xmp_context context = xmp_create_context();
  std::vector<uint8_t> bytes(song.begin(), song.end());
  if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
    xmp_free_context(context);
    return false;
  }
  xmp_start_player(context, rate, 0);
  xmp_module_info module{};
  xmp_get_module_info(context, &module);
  std::vector<int16_t> output;
  xmp_frame_info info{};
  for (int i = 0; i < frames; ++i) {
    xmp_play_frame(context);
    xmp_get_frame_info(context, &info);
    const auto* pcm = static_cast<const int16_t*>(info.buffer);
    output.insert(output.end(), pcm, pcm + info.buffer_size / 2);
    // Stereo output has two values per sample frame, so keep counts pairs; only the newest ones
    // stay.
    const size_t limit = static_cast<size_t>(keep) * 2;
    if (output.size() > limit) output.erase(output.begin(), output.end() - limit);
  }
  // Must run before the teardown below, because module and info hold pointers into memory the
  // context owns.
  visit(module, info, output);
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  return true;
}

}  // namespace player::test
