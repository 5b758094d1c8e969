/*
 * Works out the DOS name of each host name in one directory, returned in the order the names came
 * in. Valid 8.3 names are settled first and the rest get aliases in byte order, so an alias cannot
 * take a stored name. Both steps share one set of taken names.
 */
#pragma once
// The alias numbering as it was before the table grouped names: every name of the
// directory sorted at once, one set of taken names. The tests and the fuzz target hold
// the grouped table to it.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"

namespace pc {

inline std::string referenceWithTail(const AliasBasis& basis, unsigned number) {
  const std::string tail = "~" + std::to_string(number);
  // The tail is paid for from the stem: "~12" leaves five characters, so LONGNAME becomes
  // LONGN~12.
  const size_t stem = tail.size() < 8 ? 8 - tail.size() : 0;
  std::string name = basis.name.substr(0, stem);
  name += tail;
  if (!basis.extension.empty()) name += "." + basis.extension;
  return name;
}

inline std::vector<std::string> referenceDosNamesOf(const std::vector<std::string>& hostNames) {
  const size_t count = hostNames.size();
  std::vector<std::string> result(count);
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, size_t> keeper;
  std::vector<size_t> aliased;
  for (size_t i = 0; i < count; ++i) {
    if (!isDosName(hostNames[i])) {
      aliased.push_back(i);
      continue;
    }
    auto [at, added] = keeper.try_emplace(dosUpperName(hostNames[i]), i);
    if (!added) {
      // The old keeper is read before it is replaced, because the loser needs an alias: a.mod
      // followed by A.MOD leaves A.MOD as keeper and a.mod in the aliased list.
      const size_t other = at->second;
      if (hostNames[i] < hostNames[other]) at->second = i;
      aliased.push_back(hostNames[i] < hostNames[other] ? other : i);
    }
  }
  for (auto& [key, index] : keeper) {
    result[index] = hostNames[index];
    taken.insert(key);
  }
  std::sort(aliased.begin(), aliased.end(),
            [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
  std::unordered_map<std::string, unsigned> nextNumber;
  for (size_t index : aliased) {
    const AliasBasis basis = aliasBasisOf(hostNames[index]);
    if (!basis.lossy && basis.name.size() <= 8) {
      std::string name = basis.extension.empty() ? basis.name : basis.name + "." + basis.extension;
      if (taken.insert(name).second) {
        result[index] = std::move(name);
        continue;
      }
    }
    // Counters go by the first six characters, so a shortened stem can meet another counter's
    // names; the loop steps past those.
    unsigned& number =
        nextNumber.try_emplace(basis.name.substr(0, 6) + "." + basis.extension, 1).first->second;
    std::string name = referenceWithTail(basis, number);
    while (!taken.insert(name).second) name = referenceWithTail(basis, ++number);
    ++number;
    result[index] = std::move(name);
  }
  return result;
}

}  // namespace pc
