/*
 * Finds the libsixel and zlib functions at run time and hands them out as tables of typed
 * pointers. sixelCalls and zlibCalls each keep one Loaded in a function static, filled by load on
 * the first call, and result turns it into a pointer or a reason.
 */
#include "pc/host/terminal/picture_libraries.h"

#include <dlfcn.h>

#include <type_traits>

namespace pc::term {

namespace {

template <typename Calls>
struct Loaded {
  Calls calls{};
  std::string why;
  bool ok = false;
};

// Opens `soname` (kept open for the rest of the run: pictures may come at any time)
// and hands its symbols to `bind`, which finds each call with find().
template <typename Calls, typename Bind>
Loaded<Calls> load(const char* soname, Bind bind) {
  Loaded<Calls> loaded;
  // RTLD_NOW makes a library with unresolved symbols fail here, not in the middle of a picture.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    loaded.why = error ? error : std::string(soname) + " not found";
    return loaded;
  }
  auto find = [library](const char* name, auto& call) {
    // `call` is a reference to the table's pointer, so its own type, without the reference, is the
    // one to cast to.
    call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
    return call != nullptr;
  };
  loaded.ok = bind(find, loaded.calls);
  if (!loaded.ok) loaded.why = std::string(soname) + " lacks the calls pictures need";
  return loaded;
}

// The pointer leads into `loaded`, which must therefore outlive every use, as the statics below
// do.
template <typename Calls>
const Calls* result(const Loaded<Calls>& loaded, std::string& why) {
  if (!loaded.ok) {
    why = loaded.why;
    return nullptr;
  }
  return &loaded.calls;
}

}  // namespace

const SixelCalls* sixelCalls(std::string& why) {
  // A failure is kept as well: later calls return null with the same reason and do not try again.
  static const auto loaded = load<SixelCalls>("libsixel.so.1", [](auto find, SixelCalls& c) {
    return find("sixel_output_new", c.outputNew) && find("sixel_output_unref", c.outputUnref) &&
           find("sixel_output_set_8bit_availability", c.outputSet8bitAvailability) &&
           find("sixel_output_set_encode_policy", c.outputSetEncodePolicy) &&
           find("sixel_dither_new", c.ditherNew) && find("sixel_dither_unref", c.ditherUnref) &&
           find("sixel_dither_set_palette", c.ditherSetPalette) &&
           find("sixel_dither_set_pixelformat", c.ditherSetPixelformat) &&
           find("sixel_encode", c.encode);
  });
  return result(loaded, why);
}

const ZlibCalls* zlibCalls(std::string& why) {
  static const auto loaded = load<ZlibCalls>("libz.so.1", [](auto find, ZlibCalls& c) {
    return find("compressBound", c.compressBound) && find("compress2", c.compress2);
  });
  return result(loaded, why);
}

}  // namespace pc::term
