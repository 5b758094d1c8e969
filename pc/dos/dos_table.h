#pragma once
// The alias table of one directory: every host name once, in directory order, in one
// arena of chunks, each beside the number that gives its DOS name (about the name's own
// length plus six bytes an entry). Aliases depend only on the names whose basis shares
// the first characters and the extension, so the names are grouped by that before any
// sorting, and each group is sorted on its own.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class DosTable {
 public:
  // Where an entry lies in the table; kEnd after the last.
  using Position = uint32_t;
  static constexpr Position kEnd = UINT32_MAX;

  // Adds a host name (up to 255 bytes) after the others. False when the table is full.
  bool add(std::string_view hostName);
  uint32_t size() const { return count_; }

  // Works out the DOS name of every entry.
  void nameAll();
  // Works out the DOS names of only those entries that could be listed under `dosName`
  // (code page 437, any case): what a lookup of that one name needs.
  void nameFor(std::string_view dosName);

  Position first() const;
  Position next(Position at) const;
  std::string_view host(Position at) const;
  // The entry's DOS name; false when it has none (not worked out, or past what a tail
  // of an 8.3 name can number).
  bool dosName(Position at, std::string& name) const;

  // The entry listed under the DOS spelling `dosName` without regard to case, else the
  // first in byte order of its extension whose host name equals it without regard to
  // ASCII case; kEnd when none.
  Position find(std::string_view dosName) const;

 private:
  // What stands beside a host name: its own name, its plain basis, a tail number.
  enum : uint32_t { kOwnName = 0, kUnnamed = UINT32_MAX - 2, kPlain, kNoName };
  struct Domain;

  void name(const std::string* onlyFor);
  const char* at(Position position) const;
  uint32_t numberAt(Position position) const;
  void setNumber(Position position, uint32_t number);

  std::vector<std::unique_ptr<char[]>> chunks_;
  std::vector<uint32_t> chunkUsed_;  // bytes used in each chunk
  uint32_t count_ = 0;
};

}  // namespace pc
