// Fuzz target for the alias table: the input is a directory, its host names separated by
// "/" (which no host name holds). The grouped table must number as the reference does,
// list no name twice, and find every name it lists, also when it names only the group
// of the name looked up. Any failure traps.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"
#include "pc/dos/dos_basis.h"
#include "pc/dos/dos_table.h"
#include "tests/pc/dos_alias_reference.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<std::string> hostNamesOf(std::string_view input) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  while (!input.empty() && names.size() < 400) {
    const size_t slash = input.find('/');
    std::string name(input.substr(0, slash));
    input = slash == std::string_view::npos ? std::string_view() : input.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.size() > 255 ||
        name.find('\0') != std::string::npos || !seen.insert(name).second) {
      continue;
    }
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> hostNames =
      hostNamesOf(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<std::string> names = pc::dosNamesOf(hostNames);
  check(names == pc::referenceDosNamesOf(hostNames));

  std::set<std::string> folded;
  const size_t step = 1 + hostNames.size() / 64;  // lookups of a sample of the names
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (names[i].empty()) continue;
    check(pc::isDosSpelling(names[i]));
    check(folded.insert(pc::dosUpperName(names[i])).second);
    if (i % step != 0) continue;
    // The lookup of one name, as a process without a kept table makes it.
    const size_t dot = names[i].find('.');
    const auto extension = static_cast<uint32_t>(
        pc::packName(pc::dosUpperName(dot == std::string::npos ? "" : names[i].substr(dot + 1))));
    pc::DosTable table;
    for (const std::string& host : hostNames) {
      if (pc::packedExtensionOf(host) == extension) table.add(host);
    }
    table.nameFor(names[i]);
    const pc::DosTable::Position found = table.find(names[i]);
    check(found != pc::DosTable::kEnd && table.host(found) == hostNames[i]);
  }
  return 0;
}
