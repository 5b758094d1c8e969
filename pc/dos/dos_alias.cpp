// Short aliases for host names: the one algorithm, used by the directory search, the
// file services and the reverse lookup of the dosname command.
#include "pc/dos/dos_alias.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "pc/cp437.h"
#include "pc/dos/dos.h"
#include "pc/utf8.h"

namespace pc {

namespace {

constexpr size_t kNameLength = 8;
constexpr size_t kExtensionLength = 3;
constexpr size_t kTailStem = 6;  // name characters before "~N" while N has one digit

// One character of a host name in code page 437, and whether the conversion lost it.
struct Converted {
  uint8_t byte;
  bool lossy;
};

// Unicode simple capitals where the capital is a code page 437 character.
char32_t capitalOf(char32_t ch) {
  if (ch >= U'a' && ch <= U'z') return ch - 0x20;
  if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return ch - 0x20;     // Latin-1 small letters
  if (ch == 0x3C2) return 0x3A3;                                     // final sigma
  if (ch >= 0x3B1 && ch <= 0x3C9) return ch - 0x20;                  // Greek small letters
  return ch;
}

// Code page 437 letters that have no capital there become their unaccented capital.
char unaccentedCapital(char32_t ch) {
  switch (ch) {
    case 0xE0: case 0xE1: case 0xE2: return 'A';
    case 0xE8: case 0xEA: case 0xEB: return 'E';
    case 0xEC: case 0xED: case 0xEE: case 0xEF: return 'I';
    case 0xF2: case 0xF3: case 0xF4: return 'O';
    case 0xF9: case 0xFA: case 0xFB: return 'U';
    case 0xFF: return 'Y';
    default: return 0;
  }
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

void appendConverted(std::u32string_view part, std::string& out, bool& lossy) {
  for (char32_t ch : part) {
    if (ch == U' ' || ch == U'.') {
      lossy = true;  // blanks, and every dot but the last, are dropped
      continue;
    }
    const Converted c = convert(ch);
    out.push_back(static_cast<char>(c.byte));
    lossy = lossy || c.lossy;
  }
}

std::string withTail(const AliasBasis& basis, unsigned number) {
  const std::string tail = "~" + std::to_string(number);
  const size_t stem = tail.size() < kNameLength ? kNameLength - tail.size() : 0;
  std::string name = basis.name.substr(0, stem);
  name += tail;
  if (!basis.extension.empty()) name += "." + basis.extension;
  return name;
}

std::string plain(const AliasBasis& basis) {
  return basis.extension.empty() ? basis.name : basis.name + "." + basis.extension;
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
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

namespace {

// The host name without its leading dots and blanks, split at its last dot.
struct HostParts {
  std::string_view name, extension;
  bool droppedLeading = false;
  bool hasDot = false;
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
  parts.hasDot = dot != std::string_view::npos;
  parts.name = rest.substr(0, dot);
  if (parts.hasDot) parts.extension = rest.substr(dot + 1);
  return parts;
}

void convertExtension(std::string_view extension, std::string& out, bool& lossy) {
  appendConverted(decodeUtf8(extension), out, lossy);
  if (out.size() > kExtensionLength) {
    out.resize(kExtensionLength);
    lossy = true;
  }
}

}  // namespace

AliasBasis aliasBasisOf(std::string_view hostName) {
  AliasBasis basis;
  const HostParts parts = splitHostName(hostName);
  basis.lossy = parts.droppedLeading;
  appendConverted(decodeUtf8(parts.name), basis.name, basis.lossy);
  convertExtension(parts.extension, basis.extension, basis.lossy);
  if (basis.name.empty()) {
    basis.name = "_";
    basis.lossy = true;
  }
  if (basis.name.size() > kNameLength) basis.lossy = true;
  return basis;
}

std::string dosExtensionOf(std::string_view hostName) {
  std::string extension;
  bool lossy = false;
  convertExtension(splitHostName(hostName).extension, extension, lossy);
  return extension;
}

std::vector<std::string> dosNamesOf(const std::vector<std::string>& hostNames) {
  const size_t count = hostNames.size();
  std::vector<std::string> result(count);
  std::unordered_set<std::string> taken;

  // Valid 8.3 names keep their spelling; of names that fold to the same one, the first
  // in byte order keeps it.
  std::unordered_map<std::string, size_t> keeper;
  std::vector<size_t> aliased;
  for (size_t i = 0; i < count; ++i) {
    if (!isDosName(hostNames[i])) {
      aliased.push_back(i);
      continue;
    }
    auto [at, added] = keeper.try_emplace(dosUpperName(hostNames[i]), i);
    if (!added) {
      const size_t other = at->second;
      if (hostNames[i] < hostNames[other]) at->second = i;
      aliased.push_back(hostNames[i] < hostNames[other] ? other : i);
    }
  }

  // Every other name in byte order, each taking its plain basis when nothing was lost and
  // it is free, else the smallest free "~N". Names sharing the first six basis characters
  // and the extension try the same aliases, so each such group goes on where it stopped.
  taken.reserve(keeper.size() + aliased.size());
  for (auto& [key, index] : keeper) {
    result[index] = hostNames[index];
    taken.insert(key);
  }
  std::sort(aliased.begin(), aliased.end(),
            [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
  std::unordered_map<std::string, unsigned> nextNumber;
  std::string groupKey;
  unsigned* group = nullptr;  // the number of the group of the name before, usually this one's
  for (size_t index : aliased) {
    const AliasBasis basis = aliasBasisOf(hostNames[index]);
    if (!basis.lossy && basis.name.size() <= kNameLength) {
      std::string name = plain(basis);
      if (taken.insert(name).second) {
        result[index] = std::move(name);
        continue;
      }
    }
    std::string key = basis.name.substr(0, kTailStem) + "." + basis.extension;
    if (group == nullptr || key != groupKey) {
      group = &nextNumber.try_emplace(key, 1).first->second;
      groupKey = std::move(key);
    }
    unsigned& number = *group;
    std::string name = withTail(basis, number);
    while (!taken.insert(name).second) name = withTail(basis, ++number);
    ++number;
    result[index] = std::move(name);
  }
  return result;
}

int readDosDirectory(std::vector<DosEntry>& entries, const ExtensionFilter& wanted) {
  entries.clear();
  DIR* directory = ::opendir(".");
  if (directory == nullptr) return dosErrorFromErrno(errno);
  std::vector<std::string> hostNames;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (wanted && !wanted(dosExtensionOf(name))) continue;  // competes with none of these
    hostNames.emplace_back(name);
  }
  ::closedir(directory);
  if (error != 0) return dosErrorFromErrno(error);

  std::vector<std::string> dosNames = dosNamesOf(hostNames);
  entries.reserve(hostNames.size());
  for (size_t i = 0; i < hostNames.size(); ++i) {
    entries.push_back({std::move(hostNames[i]), std::move(dosNames[i])});
  }
  return kDosOk;
}

const DosEntry* lookUpDosName(const std::vector<DosEntry>& entries, std::string_view name) {
  const std::string wanted = dosUpperName(name);
  for (const DosEntry& entry : entries) {
    if (entry.dos.size() == wanted.size() && dosUpperName(entry.dos) == wanted) return &entry;
  }
  const DosEntry* found = nullptr;
  for (const DosEntry& entry : entries) {
    if (sameIgnoringAsciiCase(entry.host, name) && (found == nullptr || entry.host < found->host)) {
      found = &entry;
    }
  }
  return found;
}

}  // namespace pc
