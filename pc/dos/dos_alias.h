#pragma once
// The DOS names of a Linux directory's entries, as a long-name FAT file system with code
// page 437 gives them to DOS programs. A host name that is a valid 8.3 name keeps its
// spelling; every other one, and every name that folds to a name an earlier one (in byte
// order) already has, gets a short alias such as SPACE_~1.MOD. The numbers follow from
// the host names alone, never from the order the directory is read in, so every process
// that looks at the same directory contents sees the same aliases.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Which DOS extensions (code page 437 capitals, up to three, "" for none) to name.
using ExtensionFilter = std::function<bool(std::string_view extension)>;

// The DOS name of each host name, in the same order (code page 437 bytes); empty for a
// name whose tail would pass what an 8.3 name can hold (~9999999), which DOS does not
// list. The names must be distinct, as the entries of one directory are. A name and its alias always
// carry the entry's own extension, so names with different extensions never compete:
// the names of one extension follow from the host names with that extension alone.
std::vector<std::string> dosNamesOf(const std::vector<std::string>& hostNames);

// The extension of a host name's DOS name.
std::string dosExtensionOf(std::string_view hostName);

// The alias basis of one host name: the name part and the extension as code page 437
// capitals, and whether anything was lost on the way (then the alias always carries a
// "~N" tail).
struct AliasBasis {
  std::string name;
  std::string extension;
  bool lossy = false;
};
AliasBasis aliasBasisOf(std::string_view hostName);

// A byte of a DOS name in its DOS capital form (code page 437: a to A, ö to Ö, á to A).
uint8_t dosUpper(uint8_t byte);
// A name with every byte in its capital form: two DOS names are the same name when
// these are equal.
std::string dosUpperName(std::string_view name);

// A name as a DOS program may spell it: 1-8 name characters, optionally "." and 1-3
// extension characters, each a letter, digit, one of ! # $ % & ' ( ) - @ ^ _ ` { } ~ or
// a code page 437 byte from 128 to 254.
bool isDosSpelling(std::string_view name);

// One entry of the current directory as the DOS view sees it.
struct DosEntry {
  std::string host;
  std::string dos;
};

// The current directory's entries (without "." and "..") in the directory's own order,
// each with its DOS name (an entry without one is left out); with `wanted`, only those whose extension it accepts (and only
// those are kept and named, which keeps a search for songs in a big directory cheap).
// 0 or a DOS error code.
int readDosDirectory(std::vector<DosEntry>& entries, const ExtensionFilter& wanted = {});

// The entry of `entries` that the DOS name `name` stands for: the one listed under that
// name without regard to case, else the first (in byte order) whose host name equals it
// without regard to case. Null when there is none.
const DosEntry* lookUpDosName(const std::vector<DosEntry>& entries, std::string_view name);

}  // namespace pc
