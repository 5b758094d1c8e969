#pragma once
// The alias basis of a host name in the short form the alias table works with: no heap,
// only what an alias can show (the first eight name bytes, three extension bytes) and
// what decides between the plain name and a "~N" tail.

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Up to eight code page 437 bytes of a name, zero-padded into one number (no name byte is
// ever zero), so that names compare and hash as integers.
using PackedName = uint64_t;
PackedName packName(std::string_view bytes);
std::string unpackName(PackedName name);

struct ShortBasis {
  PackedName name = 0;      // the first eight bytes of the basis name
  uint32_t extension = 0;   // the extension, up to three bytes, packed the same way
  uint32_t nameLength = 0;  // the basis name's length, counted up to nine
  bool lossy = false;       // as AliasBasis::lossy
  // The plain name fits and loses nothing: it is taken when it is free.
  bool plainFits() const { return !lossy && nameLength <= 8; }
};
ShortBasis shortBasisOf(std::string_view hostName);

// The name part of the alias with tail "~number": as many basis characters as leave room
// for the tail within eight. Zero when the tail itself does not fit (past ~9999999).
PackedName tailedName(PackedName basisName, uint32_t number);
constexpr uint32_t kLargestTail = 9'999'999;

// Two names equal without regard to ASCII case.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b);

// The packed DOS extension of a host name (as dosExtensionOf gives it).
uint32_t packedExtensionOf(std::string_view hostName);

}  // namespace pc
