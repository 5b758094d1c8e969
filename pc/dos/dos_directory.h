#pragma once
// The current directory's alias table, read with one directory pass and kept while the
// directory is unchanged, so that the actions after a search (opening a file, its stamp)
// cost no further pass.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pc/dos/dos_table.h"

namespace pc {

// Which extensions a table holds: the extension field of a search pattern, three
// characters each a capital or "?" ("MOD", "M??", "???"), blanks past the extension.
struct ExtensionField {
  std::array<char, 3> field{};
  // From a pattern such as "*.MOD"; false when no name can match its extension.
  static bool ofPattern(std::string_view pattern, ExtensionField& result);
  // Exactly one extension, as a DOS name carries it.
  static ExtensionField exactly(std::string_view extension);
  bool accepts(uint32_t packedExtension) const;
  // Every extension `other` accepts, this accepts too.
  bool covers(const ExtensionField& other) const;
};

// Reads the current directory's entries (without "." and "..") whose DOS extension
// `wanted` accepts into `table`, in directory order. 0 or a DOS error code.
int readDirectoryInto(DosTable& table, const std::function<bool(uint32_t)>& wanted);

// The table of the current directory's entries with the extensions `extensions` accepts,
// every entry named: the one kept from before while the directory is unchanged and holds
// them, else one read now (and kept when the directory looks settled).
int currentDosTable(const ExtensionField& extensions, std::shared_ptr<const DosTable>& table);

// The host name of the current directory's entry listed under the DOS name `name` (a DOS
// spelling), through the kept table, else with one directory pass that names only the
// entries that could be listed under it. 0, 2 when there is none, or the read's error.
int resolveDosName(std::string_view name, std::string& stored);

// Whether a table is kept, for the current directory as it is now.
bool dosTableKept();
// Drops the kept table.
void forgetDosTables();

}  // namespace pc
