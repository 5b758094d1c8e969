/*
 * Builds the WAV header byte by byte, low byte first as RIFF wants it, whatever the machine's own
 * order.
 */
#include "player/wav_header.h"

#include <cstring>

namespace player {

namespace {

void put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
  put16(at, value & 0xFFFF);
  put16(at + 2, value >> 16);
}

}  // namespace

std::array<uint8_t, kWavHeaderBytes> wavHeader(int rate, int channels, uint32_t dataBytes) {
  constexpr uint32_t kBits = 16;
  const auto frameBytes = static_cast<uint32_t>(channels) * kBits / 8;
  std::array<uint8_t, kWavHeaderBytes> header{};
  uint8_t* h = header.data();
  std::memcpy(h, "RIFF", 4);
  // This length counts what follows its own field: the 36 header bytes after the first 8, and the
  // samples. The unknown length goes in as it is, since adding 36 would wrap it round to 35.
  put32(h + 4, dataBytes == kWavUnknownLength ? kWavUnknownLength : dataBytes + 36);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);  // the format chunk's length
  put16(h + 20, 1);   // PCM
  put16(h + 22, static_cast<uint32_t>(channels));
  put32(h + 24, static_cast<uint32_t>(rate));
  put32(h + 28, static_cast<uint32_t>(rate) * frameBytes);
  put16(h + 32, frameBytes);
  put16(h + 34, kBits);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, dataBytes);
  return header;
}

}  // namespace player
