/*
 * Turns a song plan into the bytes of a 31-sample MOD, and supplies the plan most view tests play.
 * The writer sizes a zeroed buffer for header and patterns, fills in only what the plan names,
 * then appends the sample data. Whatever the plan leaves out therefore stays zero, which reads as
 * an empty cell or an unused sample.
 */
#include "tests/player_views/test_song.h"

#include <cmath>

namespace player::test {
namespace {

// MOD words are big-endian: 400 is stored as 01 90.
void putWord(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value);
}

// The tag must have four characters, since writeMod copies exactly four: 6 gives 6CHN, 16 gives
// 16CH.
std::string tagFor(int channels) {
  if (channels == 4) return "M.K.";
  if (channels < 10) return std::to_string(channels) + "CHN";
  return std::to_string(channels) + "CH";
}

}  // namespace

std::vector<uint8_t> writeMod(const SongPlan& plan) {
  // Title, 31 sample headers, order count and restart byte, order table and tag: 1084 bytes.
  constexpr size_t kHeader = 20 + 31 * 30 + 2 + 128 + 4;
  const size_t patternBytes = 64u * plan.channels * 4;
  std::vector<uint8_t> out(kHeader + patternBytes * plan.patterns, 0);
  const std::string title = "view test";
  for (size_t i = 0; i < title.size(); ++i) out[i] = static_cast<uint8_t>(title[i]);
  for (size_t s = 0; s < plan.samples.size() && s < 31; ++s) {
    const SongSample& sample = plan.samples[s];
    const size_t at = 20 + s * 30;
    for (size_t i = 0; i < sample.name.size() && i < 22; ++i) {
      out[at + i] = static_cast<uint8_t>(sample.name[i]);
    }
    putWord(out, at + 22, sample.words);
    // Finetune is a signed nibble, so -3 is stored as 13.
    out[at + 24] = static_cast<uint8_t>(sample.finetune & 15);
    out[at + 25] = static_cast<uint8_t>(sample.volume);
    putWord(out, at + 26, sample.loopStart);
    putWord(out, at + 28, sample.loopWords);
  }
  out[950] = static_cast<uint8_t>(plan.orders.size());
  out[951] = 127;
  for (size_t i = 0; i < plan.orders.size(); ++i)
    out[952 + i] = static_cast<uint8_t>(plan.orders[i]);
  const std::string tag = tagFor(plan.channels);
  for (int i = 0; i < 4; ++i) out[1080 + i] = static_cast<uint8_t>(tag[i]);
  for (const SongCell& c : plan.cells) {
    // Pattern, row and channel aren't checked, so they must lie within the plan.
    const size_t at = kHeader + patternBytes * c.pattern +
                      (static_cast<size_t>(c.row) * plan.channels + c.channel) * 4;
    // The sample number is split around the 12-bit period: sample 2 at period 285 (0x11D) gives 01
    // 1D 20 00.
    out[at] = static_cast<uint8_t>((c.sample & 0xF0) | (c.period >> 8));
    out[at + 1] = static_cast<uint8_t>(c.period);
    out[at + 2] = static_cast<uint8_t>(((c.sample & 0x0F) << 4) | (c.effect & 0x0F));
    out[at + 3] = static_cast<uint8_t>(c.parameter);
  }
  // The format holds no sample offsets, so the data must follow in header order.
  for (const SongSample& sample : plan.samples) {
    for (int i = 0; i < sample.words * 2; ++i) {
      out.push_back(
          static_cast<uint8_t>(static_cast<int8_t>(std::lround(100 * std::sin(i * 0.2)))));
    }
  }
  return out;
}

SongPlan knownSong() {
  SongPlan plan;
  plan.patterns = 2;
  plan.orders = {0, 1};
  plan.samples = {
      {"lead: greetings to all", 400, 64, 0, 100, 200},
      {"bass", 300, 48, -3, 0, 1},
      {"drum", 200, 32, 5, 0, 1},
  };
  // Channel 1 plays C-2 (428) on every 8th row of pattern 0 and G-2 (285) in pattern 1;
  // channel 2 runs an effect on rows 0 to 15 of pattern 0, one of each kind.
  for (int row = 0; row < 64; row += 8) {
    plan.cells.push_back({0, row, 0, 428, 1, 0, 0});
    plan.cells.push_back({1, row, 0, 285, 2, 0, 0});
  }
  const int effects[][2] = {{0x0, 0x37}, {0x1, 0x02}, {0x2, 0x03}, {0x3, 0x10}, {0x4, 0x44},
                            {0xA, 0x0F}, {0xA, 0x20}, {0xC, 0x20}, {0xE, 0x92}, {0xF, 0x06}};
  // Effects land on every second row: A0F, at index 5, is on row 10.
  for (int i = 0; i < 10; ++i) {
    plan.cells.push_back(
        {0, i * 2, 1, i == 0 ? 856 : 0, i == 0 ? 3 : 0, effects[i][0], effects[i][1]});
  }
  plan.cells.push_back({0, 32, 3, 214, 2, 0xC, 0x30});
  return plan;
}

}  // namespace player::test
