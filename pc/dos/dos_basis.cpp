// Host names to the code page 437 basis of their aliases: the character conversion, in a
// full form (AliasBasis) and a short one for the alias table, from one code path.
#include "pc/dos/dos_basis.h"

#include <array>

#include "pc/cp437.h"
#include "pc/dos/dos_alias.h"
#include "pc/utf8.h"

namespace pc {

namespace {

constexpr size_t kNameLength = 8;
constexpr size_t kExtensionLength = 3;

// One character of a host name in code page 437, and whether the conversion lost it.
struct Converted {
  uint8_t byte;
  bool lossy;
};

// Unicode simple capitals where the capital is a code page 437 character.
char32_t capitalOf(char32_t ch) {
  if (ch >= U'a' && ch <= U'z') return ch - 0x20;
  if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return ch - 0x20;  // Latin-1 small letters
  if (ch == 0x3C2) return 0x3A3;                                 // final sigma
  if (ch >= 0x3B1 && ch <= 0x3C9) return ch - 0x20;              // Greek small letters
  return ch;
}

// Code page 437 letters that have no capital there become their unaccented capital.
char unaccentedCapital(char32_t ch) {
  // clang-format off
  switch (ch) {
    case 0xE0: case 0xE1: case 0xE2: return 'A';
    case 0xE8: case 0xEA: case 0xEB: return 'E';
    case 0xEC: case 0xED: case 0xEE: case 0xEF: return 'I';
    case 0xF2: case 0xF3: case 0xF4: return 'O';
    case 0xF9: case 0xFA: case 0xFB: return 'U';
    case 0xFF: return 'Y';
    default: return 0;
  }
  // clang-format on
}

bool isPlainDosCharacter(char32_t ch) {
  if ((ch >= U'A' && ch <= U'Z') || (ch >= U'0' && ch <= U'9')) return true;
  constexpr std::u32string_view kPunctuation = U"!#$%&'()-@^_`{}~";
  return kPunctuation.find(ch) != std::u32string_view::npos;
}

// A character of an alias; blanks and dots are dealt with by the caller.
Converted convert(char32_t ch) {
  const char32_t capital = capitalOf(ch);
  if (capital < 0x80) {
    if (isPlainDosCharacter(capital)) return {static_cast<uint8_t>(capital), false};
    return {'_', true};  // + , ; = [ ] and what no DOS name can hold
  }
  const int byte = unicodeToCp437(capital);
  if (capital != ch && byte >= 0x80 && byte != 0xFF) return {static_cast<uint8_t>(byte), false};
  if (const char plain = unaccentedCapital(ch)) return {static_cast<uint8_t>(plain), true};
  const int own = unicodeToCp437(ch);
  if (own >= 0x80 && own != 0xFF) return {static_cast<uint8_t>(own), false};
  return {'_', true};
}

// The conversion of every ASCII character, worked out once.
struct AsciiTable {
  std::array<Converted, 128> converted{};
  AsciiTable() {
    for (char32_t ch = 0; ch < 128; ++ch) converted[ch] = convert(ch);
  }
};

Converted convertFast(char32_t ch) {
  static const AsciiTable ascii;
  return ch < 128 ? ascii.converted[ch] : convert(ch);
}

// Every character of one part of a host name as alias bytes, handed to `sink` until it
// wants no more; blanks and dots are dropped. Plain ASCII, the usual case, needs no
// decoding.
template <typename Sink>
void convertPart(std::string_view part, bool& lossy, Sink&& sink) {
  auto one = [&](char32_t ch) {
    if (ch == U' ' || ch == U'.') {
      lossy = true;  // blanks, and every dot but the last, are dropped
      return true;
    }
    const Converted c = convertFast(ch);
    lossy = lossy || c.lossy;
    return sink(c.byte);
  };
  bool ascii = true;
  for (char ch : part) ascii = ascii && static_cast<uint8_t>(ch) < 0x80;
  if (ascii) {
    for (char ch : part) {
      if (!one(static_cast<uint8_t>(ch))) return;
    }
  } else {
    for (char32_t ch : decodeUtf8(part)) {
      if (!one(ch)) return;
    }
  }
}

// The capital form of every code page 437 byte, from the same conversion as aliases.
std::array<uint8_t, 256> makeUpperTable() {
  std::array<uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] = static_cast<uint8_t>(byte);
    if (byte >= 'a' && byte <= 'z') table[byte] = static_cast<uint8_t>(byte - 32);
    if (byte >= 0x80 && byte != 0xFF) {
      const char32_t ch = cp437ToUnicode(static_cast<uint8_t>(byte));
      const char32_t capital = capitalOf(ch);
      const int capitalByte = unicodeToCp437(capital);
      if (capital != ch && capitalByte >= 0x80) {
        table[byte] = static_cast<uint8_t>(capitalByte);
      } else if (const char base = unaccentedCapital(ch)) {
        table[byte] = static_cast<uint8_t>(base);
      }
    }
  }
  return table;
}

// The host name without its leading dots and blanks, split at its last dot.
struct HostParts {
  std::string_view name, extension;
  bool droppedLeading = false;
};

HostParts splitHostName(std::string_view hostName) {
  HostParts parts;
  const size_t start = hostName.find_first_not_of(". ");
  if (start == std::string_view::npos) {
    parts.droppedLeading = !hostName.empty();
    return parts;
  }
  parts.droppedLeading = start > 0;
  const std::string_view rest = hostName.substr(start);
  const size_t dot = rest.rfind('.');
  parts.name = rest.substr(0, dot);
  if (dot != std::string_view::npos) parts.extension = rest.substr(dot + 1);
  return parts;
}

// Appends up to `room` bytes to a packed name that holds `length` bytes so far; true
// while the byte counted fit.
bool packByte(uint64_t& packed, uint32_t& length, size_t room, uint8_t byte) {
  if (length < room) packed |= static_cast<uint64_t>(byte) << (8 * length);
  ++length;
  return length <= room;
}

}  // namespace

uint8_t dosUpper(uint8_t byte) {
  static const std::array<uint8_t, 256> table = makeUpperTable();
  return table[byte];
}

std::string dosUpperName(std::string_view name) {
  std::string result(name);
  for (char& ch : result) ch = static_cast<char>(dosUpper(static_cast<uint8_t>(ch)));
  return result;
}

AliasBasis aliasBasisOf(std::string_view hostName) {
  AliasBasis basis;
  const HostParts parts = splitHostName(hostName);
  basis.lossy = parts.droppedLeading;
  convertPart(parts.name, basis.lossy, [&](uint8_t byte) {
    basis.name.push_back(static_cast<char>(byte));
    return true;
  });
  convertPart(parts.extension, basis.lossy, [&](uint8_t byte) {
    basis.extension.push_back(static_cast<char>(byte));
    return true;
  });
  if (basis.extension.size() > kExtensionLength) {
    basis.extension.resize(kExtensionLength);
    basis.lossy = true;
  }
  if (basis.name.empty()) {
    basis.name.assign(1, '_');
    basis.lossy = true;
  }
  if (basis.name.size() > kNameLength) basis.lossy = true;
  return basis;
}

ShortBasis shortBasisOf(std::string_view hostName) {
  ShortBasis basis;
  const HostParts parts = splitHostName(hostName);
  basis.lossy = parts.droppedLeading;
  // Past eight name characters the rest of the name changes nothing: the name is lossy
  // and only its first characters show.
  convertPart(parts.name, basis.lossy, [&](uint8_t byte) {
    return packByte(basis.name, basis.nameLength, kNameLength, byte);
  });
  uint32_t extensionLength = 0;
  uint64_t extension = 0;
  convertPart(parts.extension, basis.lossy, [&](uint8_t byte) {
    return packByte(extension, extensionLength, kExtensionLength, byte);
  });
  basis.extension = static_cast<uint32_t>(extension);
  if (extensionLength > kExtensionLength) basis.lossy = true;
  if (basis.nameLength == 0) {
    basis.name = '_';
    basis.nameLength = 1;
    basis.lossy = true;
  }
  if (basis.nameLength > kNameLength) basis.lossy = true;
  return basis;
}

uint32_t packedExtensionOf(std::string_view hostName) {
  uint32_t length = 0;
  uint64_t extension = 0;
  bool lossy = false;
  convertPart(splitHostName(hostName).extension, lossy,
              [&](uint8_t byte) { return packByte(extension, length, kExtensionLength, byte); });
  return static_cast<uint32_t>(extension);
}

std::string dosExtensionOf(std::string_view hostName) {
  return unpackName(packedExtensionOf(hostName));
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

PackedName packName(std::string_view bytes) {
  PackedName packed = 0;
  uint32_t length = 0;
  for (char ch : bytes) {
    if (!packByte(packed, length, kNameLength, static_cast<uint8_t>(ch))) break;
  }
  return packed;
}

std::string unpackName(PackedName name) {
  std::string bytes;
  for (; name != 0; name >>= 8) bytes.push_back(static_cast<char>(name & 0xFF));
  return bytes;
}

PackedName tailedName(PackedName basisName, uint32_t number) {
  if (number == 0 || number > kLargestTail) return 0;
  char digits[8];
  size_t count = 0;
  for (uint32_t rest = number; rest != 0; rest /= 10)
    digits[count++] = static_cast<char>('0' + rest % 10);
  const size_t stem = kNameLength - 1 - count;  // room left beside "~" and the digits
  PackedName name = 0;
  uint32_t length = 0;
  for (size_t i = 0; i < stem; ++i) {
    const auto byte = static_cast<uint8_t>(basisName >> (8 * i));
    if (byte == 0) break;
    packByte(name, length, kNameLength, byte);
  }
  packByte(name, length, kNameLength, '~');
  while (count > 0) packByte(name, length, kNameLength, static_cast<uint8_t>(digits[--count]));
  return name;
}

}  // namespace pc
