#pragma once
// The libraries that make terminal pictures, loaded the first time a picture is to be
// shown: libsixel for sixel, zlib for the kitty protocol's packed pictures. A terminal
// that shows text only (a multiplexer, a plain console) never maps them. Their headers
// serve only at build time, for the calls' types.

#include <sixel.h>
#include <zlib.h>

#include <string>

namespace pc::term {

struct SixelCalls {
  decltype(&sixel_output_new) outputNew;
  decltype(&sixel_output_unref) outputUnref;
  decltype(&sixel_output_set_8bit_availability) outputSet8bitAvailability;
  decltype(&sixel_output_set_encode_policy) outputSetEncodePolicy;
  decltype(&sixel_dither_new) ditherNew;
  decltype(&sixel_dither_unref) ditherUnref;
  decltype(&sixel_dither_set_palette) ditherSetPalette;
  decltype(&sixel_dither_set_pixelformat) ditherSetPixelformat;
  decltype(&sixel_encode) encode;
};

struct ZlibCalls {
  decltype(&::compressBound) compressBound;
  decltype(&::compress2) compress2;
};

// The calls, loaded once and kept for the rest of the run; null with `why` telling what
// failed (the library missing, or one without these calls).
const SixelCalls* sixelCalls(std::string& why);
const ZlibCalls* zlibCalls(std::string& why);

}  // namespace pc::term
