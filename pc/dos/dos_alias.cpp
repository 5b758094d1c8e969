// The alias table's public face: DOS names of a list of host names, the current
// directory with its DOS names, and the lookup over such a list.
#include "pc/dos/dos_alias.h"

#include "pc/dos/dos.h"
#include "pc/dos/dos_basis.h"
#include "pc/dos/dos_directory.h"
#include "pc/dos/dos_table.h"

namespace pc {

std::vector<std::string> dosNamesOf(const std::vector<std::string>& hostNames) {
  DosTable table;
  for (const std::string& name : hostNames) table.add(name);
  table.nameAll();
  std::vector<std::string> result(hostNames.size());
  size_t i = 0;
  // `i` moves in step with the table walk, so each result lands at the index of its host name.
  for (DosTable::Position p = table.first(); p != DosTable::kEnd; p = table.next(p), ++i) {
    table.dosName(p, result[i]);
  }
  return result;
}

int readDosDirectory(std::vector<DosEntry>& entries, const ExtensionFilter& wanted) {
  entries.clear();
  DosTable table;
  // The table hands over packed extensions, first letter in the lowest byte: 0x444F4D unpacks to
  // "MOD", and 0 to "". Without a filter every extension passes.
  const int error = readDirectoryInto(
      table, [&](uint32_t extension) { return !wanted || wanted(unpackName(extension)); });
  // `entries` was cleared above, so it is empty after an error.
  if (error != kDosOk) return error;
  table.nameAll();
  entries.reserve(table.size());
  std::string dosName;
  for (DosTable::Position p = table.first(); p != DosTable::kEnd; p = table.next(p)) {
    if (table.dosName(p, dosName)) entries.push_back({std::string(table.host(p)), dosName});
  }
  return kDosOk;
}

const DosEntry* lookUpDosName(const std::vector<DosEntry>& entries, std::string_view name) {
  const std::string wanted = dosUpperName(name);
  for (const DosEntry& entry : entries) {
    // Folding works byte for byte and keeps the length, so unequal sizes rule out a match cheaply.
    if (entry.dos.size() == wanted.size() && dosUpperName(entry.dos) == wanted) return &entry;
  }
  const DosEntry* found = nullptr;
  for (const DosEntry& entry : entries) {
    // The smallest host name wins whatever the list order: for "readme.markdown",
    // "README.markdown" is chosen over "Readme.markdown", because 'E' sorts before 'e'.
    if (sameIgnoringAsciiCase(entry.host, name) && (found == nullptr || entry.host < found->host)) {
      found = &entry;
    }
  }
  // Points into `entries`, so it is valid only while that vector is unchanged.
  return found;
}

}  // namespace pc
