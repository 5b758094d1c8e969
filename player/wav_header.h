#pragma once
// The 44-byte header of a 16-bit PCM WAV file (RIFF, "fmt " and "data" chunks).

#include <array>
#include <cstddef>
#include <cstdint>

namespace player {

inline constexpr size_t kWavHeaderBytes = 44;
// The length a stream gives when it cannot be known (the output is a pipe).
inline constexpr uint32_t kWavUnknownLength = 0xFFFFFFFFu;

// The header for `dataBytes` of interleaved samples at `rate` frames a second; with
// kWavUnknownLength both lengths say "as long as the stream".
std::array<uint8_t, kWavHeaderBytes> wavHeader(int rate, int channels, uint32_t dataBytes);

}  // namespace player
