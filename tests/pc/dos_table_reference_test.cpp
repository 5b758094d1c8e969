// The grouped alias table against the plain algorithm it replaces, kept as the
// reference: every name of the directory sorted at once, one set of taken names. Both
// must give the same aliases in the same order, and a lookup that names only one group
// must find what a lookup over the whole reference list finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"
#include "pc/dos/dos_basis.h"
#include "pc/dos/dos_table.h"
#include "tests/pc/dos_alias_reference.h"

namespace pc {
namespace {

// What the reference lists, and the DOS view's lookup over that list.
const DosEntry* referenceLookUp(const std::vector<DosEntry>& entries, const std::string& name) {
  return lookUpDosName(entries, name);
}

// A lookup as the DOS view makes one without a kept table: the entries of the name's
// extension, only the group that could hold the name worked out.
std::string lookUpByGroup(const std::vector<std::string>& hostNames, const std::string& name) {
  const size_t dot = name.find('.');
  const uint32_t extension = static_cast<uint32_t>(
      packName(dosUpperName(dot == std::string::npos ? "" : name.substr(dot + 1))));
  DosTable table;
  for (const std::string& host : hostNames) {
    if (packedExtensionOf(host) == extension) table.add(host);
  }
  table.nameFor(name);
  const DosTable::Position found = table.find(name);
  return found == DosTable::kEnd ? "" : std::string(table.host(found));
}

void expectSameAsReference(const std::vector<std::string>& hostNames) {
  const std::vector<std::string> ours = dosNamesOf(hostNames);
  const std::vector<std::string> reference = referenceDosNamesOf(hostNames);
  ASSERT_EQ(ours, reference);

  // Every name listed, in another case, and names next to them that no entry has.
  std::vector<DosEntry> byExtension;
  std::vector<std::string> asked;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    asked.push_back(reference[i]);
    std::string lower = reference[i];
    for (char& ch : lower) ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
    asked.push_back(lower);
    const size_t tilde = reference[i].rfind('~');
    if (tilde != std::string::npos) asked.push_back(reference[i].substr(0, tilde) + "~1.MOD");
  }
  for (const std::string& name : asked) {
    if (!isDosSpelling(name)) continue;
    const size_t dot = name.find('.');
    const std::string extension =
        dosUpperName(dot == std::string::npos ? "" : name.substr(dot + 1));
    byExtension.clear();
    for (size_t i = 0; i < hostNames.size(); ++i) {
      if (dosExtensionOf(hostNames[i]) == extension)
        byExtension.push_back({hostNames[i], reference[i]});
    }
    const DosEntry* expected = referenceLookUp(byExtension, name);
    EXPECT_EQ(lookUpByGroup(hostNames, name), expected ? expected->host : "") << name;
  }
}

// Bases that meet on purpose: one stem counted into two and three digits, five- and
// four-letter stems that the shortened tails reach, plain names that look like tails,
// names that fold to one, and a "~" inside a basis.
TEST(DosTableReference, MeetingGroupsNumberAsTheReference) {
  std::vector<std::string> hostNames;
  for (int i = 0; i < 130; ++i) hostNames.push_back("longname_" + std::to_string(i) + ".mod");
  for (int blanks = 1; blanks <= 14; ++blanks)
    hostNames.push_back("longn" + std::string(blanks, ' ') + ".mod");
  for (int i = 0; i < 15; ++i) hostNames.push_back("longx" + std::to_string(i) + "yz.mod");
  for (int i = 0; i < 12; ++i) hostNames.push_back("long" + std::to_string(i) + "\xC3\xA9.mod");
  for (const char* name : {"LONGN~12.MOD", "longn~13.mod", "LONGN~14.", "LONGN~15", "long~100.mod",
                           "AB~1.", "ab~1x.mod", "ab.mod", "AB.MOD", "a b.mod", "ab~2\xC3\xA9.mod",
                           "x.module", "x.mod", "X.MOD", "x .mod", "~1.mod", "~.mod", "...mod"}) {
    hostNames.push_back(name);
  }
  expectSameAsReference(hostNames);
}

// Random directories from pieces that make bases share their first characters, carry
// "~" and digits, lose characters or keep them, in sizes that give every domain length.
TEST(DosTableReference, RandomDirectoriesNumberAsTheReference) {
  const std::vector<std::string> pieces = {
      "a",    "B",   "lo",  "ng",  "longna", "LONGN",    "~",        "~1",       "1",
      "23",   " ",   ".",   "_",   "+",      "\xC3\xA9", "\xC3\xB6", "\xC3\xA1", "\xE6\x97\xA5",
      "\xFF", "mod", "MOD", "txt", "x"};
  const std::vector<std::string> endings = {".mod", ".MOD", ".Mod", ".module", ".txt", "", "."};
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t limit) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % limit;
  };
  for (int round = 0; round < 120; ++round) {
    const uint32_t count = 1 + next(round % 10 == 0 ? 600 : 40);
    std::vector<std::string> hostNames;
    std::unordered_set<std::string> seen;
    for (uint32_t tries = 0; hostNames.size() < count && tries < 20 * count; ++tries) {
      std::string name;
      for (uint32_t parts = 1 + next(4); parts > 0; --parts) name += pieces[next(pieces.size())];
      name += endings[next(endings.size())];
      if (name == "." || name == ".." || !seen.insert(name).second) continue;
      hostNames.push_back(name);
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(hostNames.size()) +
                 " names");
    expectSameAsReference(hostNames);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace pc
