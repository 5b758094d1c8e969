/*
 * Appends an RGB picture to the terminal output as escape sequences of the kitty graphics
 * protocol. The pixels are packed with zlib where it can be had, then written as base64. The text
 * is cut into chunks, the first of which carries the picture's size, id and place.
 */
#include "pc/host/terminal/kitty_picture.h"

#include "pc/host/terminal/picture_libraries.h"

#include <algorithm>
#include <vector>

namespace pc::term {

namespace {

// The protocol's limit for one chunk of payload.
constexpr size_t kChunk = 4096;

}  // namespace

std::string base64(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (size_t left = bytes.size() - i; left > 0) {
    // Missing bytes count as zero: one byte left gives two digits and "==", two give three digits
    // and "=".
    uint32_t v = uint32_t(bytes[i]) << 16 | (left > 1 ? uint32_t(bytes[i + 1]) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += left > 1 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

void appendKittyPicture(std::span<const uint8_t> rgb, int width, int height, uint32_t id,
                        int offsetX, int offsetY, std::string& out) {
  if (width <= 0 || height <= 0) return;
  // Pictures of the screen are mostly flat colour: the fastest level packs them well.
  // Without zlib they go as they are.
  std::string why;
  const ZlibCalls* zlib = zlibCalls(why);
  // This is the worst-case size, so the output fits. compress2() then replaces packedSize with the
  // real length, which is what gets encoded.
  uLongf packedSize = zlib ? zlib->compressBound(static_cast<uLong>(rgb.size())) : 0;
  std::vector<uint8_t> packed(packedSize);
  bool compressed = zlib && zlib->compress2(packed.data(), &packedSize, rgb.data(),
                                            static_cast<uLong>(rgb.size()), Z_BEST_SPEED) == Z_OK;
  std::string payload = compressed ? base64(std::span(packed.data(), packedSize)) : base64(rgb);
  // f=24 means three bytes a pixel, so rgb must hold width * height * 3 bytes. o=z may be named
  // only when the data was really packed.
  std::string head = "a=T,f=24,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
                     ",i=" + std::to_string(id) + ",p=1,X=" + std::to_string(offsetX) +
                     ",Y=" + std::to_string(offsetY) + ",C=1,q=2" + (compressed ? ",o=z" : "");
  // 10000 characters go out as 4096, 4096 and 1808, the first two with m=1. The test for 0 sends
  // one sequence even for an empty payload.
  for (size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
    size_t n = std::min(kChunk, payload.size() - at);
    bool more = at + n < payload.size();
    out += "\x1b_G";
    if (at == 0) {
      out += head;
      out += ",";
    }
    out += more ? "m=1" : "m=0";
    out += ";";
    out.append(payload, at, n);
    out += "\x1b\\";
    if (!more) break;
  }
}

}  // namespace pc::term
