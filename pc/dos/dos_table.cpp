// The alias table: host names in one arena, grouped by the start of their basis, each
// group sorted by host name on its own and numbered as a long-name FAT file system
// numbers aliases (the byte order of the host names decides).
//
// Why grouping is exact: an alias is the basis's first characters, "~" and a number, so
// two entries can compete for a name only when their bases agree on the characters that
// stand before the tail. No number can pass 1 + 2 * (the number of entries): each step
// of a counter either names an entry or passes a name that another entry holds. That
// bounds the tail's digits, hence how short a stem can get, hence how many leading
// characters (up to a "~") two competing bases always share: the domain key.
#include "pc/dos/dos_table.h"

#include <algorithm>
#include <cstring>

#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"
#include "pc/dos/dos_basis.h"
#include "pc/dos/dos_flat_map.h"

namespace pc {

namespace {

constexpr uint32_t kChunkBits = 18;
constexpr uint32_t kChunkSize = 1u << kChunkBits;  // 256 KiB
constexpr uint32_t kMaxChunks = 1u << (32 - kChunkBits);
constexpr uint32_t kHeader = 5;   // the number (4 bytes), the name's length (1)
constexpr uint32_t kStemMax = 6;  // basis characters before "~N" with a one-digit N

// A packed name and a packed extension: the key of every map here.
struct Key {
  PackedName name = 0;
  uint32_t extension = 0;
  bool operator==(const Key&) const = default;
  uint64_t hash() const { return name ^ (static_cast<uint64_t>(extension) << 37) ^ extension; }
};

// The leading characters of a basis that every basis competing with it shares.
uint32_t domainLength(uint32_t count) {
  uint64_t largest = 1 + 2ull * count;
  uint32_t digits = 1;
  while (largest >= 10) {
    largest /= 10;
    ++digits;
  }
  return digits >= 7 ? 0 : 7 - digits;
}

PackedName leading(PackedName name, uint32_t length, bool toTilde) {
  PackedName key = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(name >> (8 * i));
    if (byte == 0 || (toTilde && byte == '~')) break;
    key |= static_cast<PackedName>(byte) << (8 * i);
  }
  return key;
}

// A DOS name in capitals split into its packed name part and extension; false when it is
// no DOS spelling (then no entry is listed under it).
bool packDosName(std::string_view dosName, Key& key, std::string& upper) {
  if (!isDosSpelling(dosName)) return false;
  upper = dosUpperName(dosName);
  const size_t dot = upper.find('.');
  key.name = packName(std::string_view(upper).substr(0, dot));
  key.extension = dot == std::string::npos
                      ? 0
                      : static_cast<uint32_t>(packName(std::string_view(upper).substr(dot + 1)));
  return true;
}

// The number of a "~N" tail ending a name part; 0 when it has none.
uint32_t tailNumberOf(std::string_view namePart) {
  const size_t tilde = namePart.rfind('~');
  if (tilde == std::string_view::npos || tilde + 1 == namePart.size() ||
      namePart[tilde + 1] == '0') {
    return 0;
  }
  uint32_t number = 0;
  for (char ch : namePart.substr(tilde + 1)) {
    if (ch < '0' || ch > '9') return 0;
    number = number * 10 + static_cast<uint32_t>(ch - '0');
  }
  return number;
}

}  // namespace

struct DosTable::Domain {
  PackedName firstGroup = 0;  // the six-character group of its first entry
  bool manyGroups = false;    // entries of other groups too: their tails may meet
  bool plain = false;         // an entry that may take its plain name
  Position firstName = 0;     // its first entry in directory order
  uint32_t common = 0;        // how many leading bytes all its host names share
  uint32_t count = 0;         // its entries, and where they start among the sorted ones
  uint32_t begin = 0;
};

bool DosTable::add(std::string_view hostName) {
  if (hostName.empty() || hostName.size() > 255) return false;
  const auto size = static_cast<uint32_t>(kHeader + hostName.size() + 1);
  if (chunks_.empty() || chunkUsed_.back() + size > kChunkSize) {
    if (chunks_.size() == kMaxChunks) return false;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
    chunkUsed_.push_back(0);
  }
  char* record = chunks_.back().get() + chunkUsed_.back();
  const uint32_t unnamed = kUnnamed;
  std::memcpy(record, &unnamed, 4);
  record[4] = static_cast<char>(hostName.size());
  std::memcpy(record + kHeader, hostName.data(), hostName.size());
  record[kHeader + hostName.size()] = '\0';
  chunkUsed_.back() += size;
  ++count_;
  return true;
}

const char* DosTable::at(Position position) const {
  return chunks_[position >> kChunkBits].get() + (position & (kChunkSize - 1));
}

uint32_t DosTable::numberAt(Position position) const {
  uint32_t number = 0;
  std::memcpy(&number, at(position), 4);
  return number;
}

void DosTable::setNumber(Position position, uint32_t number) {
  std::memcpy(const_cast<char*>(at(position)), &number, 4);
}

DosTable::Position DosTable::first() const { return count_ == 0 ? kEnd : 0; }

DosTable::Position DosTable::next(Position position) const {
  const uint32_t chunk = position >> kChunkBits;
  const uint32_t after =
      (position & (kChunkSize - 1)) + kHeader + static_cast<uint8_t>(at(position)[4]) + 1;
  if (after < chunkUsed_[chunk]) return (chunk << kChunkBits) + after;
  // A record that did not fit where the chunk ended started the next one.
  if (chunk + 1 < chunks_.size()) return (chunk + 1) << kChunkBits;
  return kEnd;
}

std::string_view DosTable::host(Position position) const {
  const char* record = at(position);
  return {record + kHeader, static_cast<uint8_t>(record[4])};
}

bool DosTable::dosName(Position position, std::string& name) const {
  const uint32_t number = numberAt(position);
  if (number == kUnnamed || number == kNoName) return false;
  const std::string_view stored = host(position);
  if (number == kOwnName) {
    name.assign(stored);
    return true;
  }
  const ShortBasis basis = shortBasisOf(stored);
  name = unpackName(number == kPlain ? basis.name : tailedName(basis.name, number));
  if (basis.extension != 0) name += "." + unpackName(basis.extension);
  return true;
}

void DosTable::nameAll() { name(nullptr); }

void DosTable::nameFor(std::string_view dosName) {
  const std::string wanted(dosName);
  name(&wanted);
}

void DosTable::name(const std::string* onlyFor) {
  const uint32_t length = domainLength(count_);

  // Valid 8.3 names keep their spelling; of names that fold to the same one, the first
  // in byte order keeps it.
  FlatMap<Key, Position> keepers;
  std::string upper;
  for (Position p = first(); p != kEnd; p = next(p)) {
    setNumber(p, kUnnamed);
    const std::string_view stored = host(p);
    Key fold;
    if (!isDosName(stored) || !packDosName(stored, fold, upper)) continue;
    Position& keeper = keepers.at(fold, p);
    if (stored < host(keeper)) keeper = p;
  }
  keepers.forEach([&](const Key&, Position p) { setNumber(p, kOwnName); });

  // Every other name goes to the domain of its basis, whose number the record holds
  // meanwhile (plus one, as 0 stands for a name of its own).
  Key wanted;
  if (onlyFor != nullptr) {
    if (!packDosName(*onlyFor, wanted, upper)) return;
    wanted.name = leading(wanted.name, length, true);
  }
  std::vector<Domain> domains;
  FlatMap<Key, uint32_t> domainIds;
  for (Position p = first(); p != kEnd; p = next(p)) {
    if (numberAt(p) != kUnnamed) continue;
    const std::string_view stored = host(p);
    const ShortBasis basis = shortBasisOf(stored);
    const Key key{leading(basis.name, length, true), basis.extension};
    if (onlyFor != nullptr && !(key == wanted)) continue;
    bool added = false;
    const uint32_t id = domainIds.at(key, static_cast<uint32_t>(domains.size()), &added);
    const PackedName group = leading(basis.name, kStemMax, false);
    if (added)
      domains.push_back({group, false, false, p, static_cast<uint32_t>(stored.size()), 0, 0});
    Domain& domain = domains[id];
    domain.manyGroups = domain.manyGroups || group != domain.firstGroup;
    domain.plain = domain.plain || basis.plainFits();
    const std::string_view firstName = host(domain.firstName);
    uint32_t same = 0;
    while (same < domain.common && same < stored.size() && stored[same] == firstName[same]) ++same;
    domain.common = same;
    ++domain.count;
    setNumber(p, id + 1);
  }

  // Each domain's names sorted by host name on their own; the eight bytes after what all
  // its names share settle most comparisons without reading the names.
#pragma pack(push, 4)
  struct Item {
    uint64_t key;
    Position position;
  };
#pragma pack(pop)
  static_assert(sizeof(Item) == 12);
  uint32_t total = 0;
  for (Domain& domain : domains) {
    domain.begin = total;
    total += domain.count;
  }
  std::vector<Item> items(total);
  std::vector<uint32_t> filled(domains.size(), 0);
  for (Position p = first(); p != kEnd; p = next(p)) {
    const uint32_t number = numberAt(p);
    if (number == kOwnName || number == kUnnamed) continue;
    const Domain& domain = domains[number - 1];
    const std::string_view rest = host(p).substr(domain.common);
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) {
      key = (key << 8) | (i < rest.size() ? static_cast<uint8_t>(rest[i]) : 0u);
    }
    items[domain.begin + filled[number - 1]++] = {key, p};
  }
  for (const Domain& domain : domains) {
    std::sort(items.begin() + domain.begin, items.begin() + domain.begin + domain.count,
              [&](const Item& x, const Item& y) {
                if (x.key != y.key) return x.key < y.key;
                return host(x.position).substr(domain.common) <
                       host(y.position).substr(domain.common);
              });
  }

  // Each domain in byte order: the plain basis when nothing was lost and it is free,
  // else the smallest free "~N" of its group, which goes on where it stopped. Names
  // taken are remembered only where another entry could want them.
  FlatMap<Key, uint32_t> counters;
  FlatMap<Key, bool> taken;
  for (const Domain& domain : domains) {
    const bool remember = domain.manyGroups || domain.plain;
    counters.clear();
    taken.clear();
    uint32_t onlyGroup = 1;
    const uint32_t end = domain.begin + domain.count;
    for (uint32_t i = domain.begin; i < end; ++i) {
      const Position p = items[i].position;
      // The names come in sorted order, scattered over the arena: fetch ahead.
      if (i + 16 < end) __builtin_prefetch(at(items[i + 16].position));
      const ShortBasis basis = shortBasisOf(host(p));
      auto isTaken = [&](PackedName name) {
        const Key key{name, basis.extension};
        return keepers.contains(key) || (remember && taken.contains(key));
      };
      auto take = [&](PackedName name, uint32_t number) {
        setNumber(p, number);
        if (remember) taken.at({name, basis.extension}, true);
      };
      if (basis.plainFits() && !isTaken(basis.name)) {
        take(basis.name, kPlain);
        continue;
      }
      uint32_t& number =
          domain.manyGroups
              ? counters.at({leading(basis.name, kStemMax, false), basis.extension}, 1)
              : onlyGroup;
      for (;; ++number) {
        const PackedName name = tailedName(basis.name, number);
        if (name == 0) {
          setNumber(p, kNoName);  // past what an 8.3 name can number
          break;
        }
        if (isTaken(name)) continue;
        take(name, number);
        ++number;
        break;
      }
    }
  }
}

DosTable::Position DosTable::find(std::string_view dosName) const {
  Key wanted;
  std::string upper;
  if (!packDosName(dosName, wanted, upper)) return kEnd;
  const uint32_t tail = tailNumberOf(std::string_view(upper).substr(0, upper.find('.')));
  for (Position p = first(); p != kEnd; p = next(p)) {
    const uint32_t number = numberAt(p);
    const std::string_view stored = host(p);
    if (number == kOwnName) {
      if (stored.size() == upper.size() && dosUpperName(stored) == upper) return p;
    } else if (number == kPlain || (tail != 0 && number == tail)) {
      const ShortBasis basis = shortBasisOf(stored);
      const PackedName name = number == kPlain ? basis.name : tailedName(basis.name, number);
      if (basis.extension == wanted.extension && name == wanted.name) return p;
    }
  }
  // A host name in any case, among the entries of the name's extension.
  Position found = kEnd;
  for (Position p = first(); p != kEnd; p = next(p)) {
    if (sameIgnoringAsciiCase(host(p), dosName) && packedExtensionOf(host(p)) == wanted.extension &&
        (found == kEnd || host(p) < host(found))) {
      found = p;
    }
  }
  return found;
}

}  // namespace pc
