// Fuzz target for the displays' analysis: the bytes give a sample as a song may describe
// it (any loop points and flags; the data itself as long as the sample says, which is
// what the module loader guarantees), a play position and pitch, and output frames. Every
// trace must stay within -1 to 1 and every level within 0 to 1.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "player/analysis/channel_scope.h"
#include "player/analysis/scope.h"
#include "player/analysis/spectrum.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  uint32_t take32() {
    uint32_t v = 0;
    const size_t n = size < 4 ? size : 4;
    if (n > 0) std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
  }
};

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  xmp_sample sample{};
  sample.flg = static_cast<int>(in.take32() & 0x7F);
  sample.lps = static_cast<int>(in.take32());
  sample.lpe = static_cast<int>(in.take32());
  const uint32_t position = in.take32();
  const double step = (in.take32() % 100000) / 1000.0;
  const int points = static_cast<int>(in.take32() % 700);
  const int window = static_cast<int>(in.take32() % 5000);
  // The rest is the sample's data and also the output frames.
  std::vector<uint8_t> bytes(in.size);
  if (in.size > 0) std::memcpy(bytes.data(), in.data, in.size);
  const bool wide = sample.flg & XMP_SAMPLE_16BIT;
  sample.len = static_cast<int>(wide ? bytes.size() / 2 : bytes.size());
  std::vector<int16_t> words(bytes.size() / 2 + 1);
  if (bytes.size() > 1) std::memcpy(words.data(), bytes.data(), bytes.size() & ~size_t{1});
  sample.data = wide ? reinterpret_cast<unsigned char*>(words.data()) : bytes.data();
  if (sample.len > 0) {
    const player::ChannelVoice voice{&sample, static_cast<double>(position), step, 1.0};
    for (float v : player::channelTrace(voice, points, window)) check(v >= -1 && v <= 1);
  }
  const std::vector<int16_t> output(words.begin(), words.end() - 1);
  for (const player::ScopeColumn& c : player::scopeTrace(output, position & 1, points, window)) {
    check(c.low >= -1 && c.high <= 1 && c.low <= c.mean && c.mean <= c.high);
  }
  static player::Spectrum spectrum;
  const int rates[] = {22050, 44100, 8000, 40};
  for (float level : spectrum.levels(output, rates[position % 4], points % 120)) {
    check(level >= 0 && level <= 1);
  }
  return 0;
}
