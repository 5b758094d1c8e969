#pragma once
// The kitty graphics protocol's commands: an RGB picture sent and placed at the cursor
// in one command (compressed, base64, in chunks), the cursor left where it was and no
// answer asked for; and the deletion of every picture.

#include <cstdint>
#include <span>
#include <string>

namespace pc::term {

// Appends the command that shows `width` x `height` RGB pixels (3 bytes each) as
// picture `id` at the cursor, `offsetX`, `offsetY` pixels into the cursor's cell. Sent
// again with the same id it replaces the picture in place.
void appendKittyPicture(std::span<const uint8_t> rgb, int width, int height, uint32_t id,
                        int offsetX, int offsetY, std::string& out);

// Removes every picture from the screen and the terminal's memory.
inline constexpr const char* kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

// Base64 of `bytes`, with padding.
std::string base64(std::span<const uint8_t> bytes);

}  // namespace pc::term
