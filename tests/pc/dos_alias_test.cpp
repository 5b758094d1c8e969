#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pc/dos/dos_alias.h"
#include "pc/dos/dos_basis.h"
#include "tests/pc/dos_temp_dir.h"

namespace pc {
namespace {

using Directory = std::map<std::string, std::string>;  // host name to DOS name

Directory namesOf(std::vector<std::string> hostNames) {
  const std::vector<std::string> dosNames = dosNamesOf(hostNames);
  Directory result;
  for (size_t i = 0; i < hostNames.size(); ++i) result[hostNames[i]] = dosNames[i];
  return result;
}

std::vector<std::string> hostNamesOf(const Directory& directory) {
  std::vector<std::string> names;
  for (const auto& [host, dosName] : directory) names.push_back(host);
  return names;
}

// Each case is one directory: every host name with the DOS name it must be listed under.
TEST(DosAlias, EveryEntryGetsItsDosName) {
  const std::vector<Directory> directories = {
      // Valid 8.3 names stay exactly as stored.
      {{"SONG.MOD", "SONG.MOD"},
       {"low.mod", "low.mod"},
       {"Mixed.Mod", "Mixed.Mod"},
       {"README", "README"},
       {"$(ID).MOD", "$(ID).MOD"},
       {"A~1.MOD", "A~1.MOD"}},
      // Long, spaced, dotted and leading-dot names.
      {{"space_debris.mod", "SPACE_~1.MOD"},
       {"Axel F.mod", "AXELF~1.MOD"},
       {"x.module", "X~1.MOD"},
       {"a.b.c.mod", "ABC~1.MOD"},
       {"abc.mods", "ABC~2.MOD"},
       {".hidden.mod", "HIDDEN~1.MOD"},
       {"  lead.mod", "LEAD~1.MOD"},
       {"ABCDEFGHI.MOD", "ABCDEF~1.MOD"},
       {"X.Y.", "XY~1"},
       {"trailing.", "TRAILING"},
       {"song .mod", "SONG~1.MOD"},
       {"...", "_~1"}},
      // Characters DOS names cannot hold, and non-ASCII letters (UTF-8 in, CP437 out).
      {{"x+y,z;w=v[1].mod", "X_Y_Z_~1.MOD"},
       {"a\"b*c?.mod", "A_B_C_~1.MOD"},
       {"tab\tx.mod", "TAB_X~1.MOD"},
       {"\xC3\xA1rea 1.MOD", "AREA1~1.MOD"},  // área
       {"caf\xC3\xA9.mod", "CAF\x90.MOD"},    // café: É, nothing lost
       {"\xC3\xB6l.mod", "\x99L.MOD"},        // öl: Ö
       {"\xC3\xB1"
        "and\xC3\xBA.mod",
        "\xA5"
        "ANDU~1.MOD"},  // ñandú: Ñ, ú only unaccented
       {"\xC3\xBF"
        "es.mod",
        "YES~1.MOD"},                                 // ÿ has no capital in code page 437
       {"\xC3\x9F.mod", "\xE1.MOD"},                  // ß stays
       {"\xCF\x83.mod", "\xE4.MOD"},                  // σ becomes Σ
       {"\xE6\x97\xA5\xE6\x9C\xAC.mod", "__~1.MOD"},  // 日本: not in code page 437
       {"\xC3\x81.mod", "_~1.MOD"},                   // Á: not in code page 437
       {"bad\xFF.mod", "BAD_~1.MOD"}},                // not UTF-8
      // Names that fold to one: the first in byte order keeps it.
      {{"A.MOD", "A.MOD"},
       {"A.Mod", "A~1.MOD"},
       {"a.mod", "A~2.MOD"},
       {"Caf\xC3\xA9.mod", "CAF\x90.MOD"},
       {"caf\xC3\xA9.mod", "CAF\x90~1.MOD"},
       {"CAF\x90.MOD", "CAF_~1.MOD"}},
      // An alias never takes a name a stored 8.3 name has.
      {{"SPACE_~1.MOD", "SPACE_~1.MOD"},
       {"space_debris.mod", "SPACE_~2.MOD"},
       {"space_oddity.mod", "SPACE_~3.MOD"},
       {"space~1.mod", "space~1.mod"},
       {"space 1.mod", "SPACE1~1.MOD"}},
  };
  for (const Directory& expected : directories) {
    EXPECT_EQ(namesOf(hostNamesOf(expected)), expected);
  }
}

TEST(DosAlias, NumbersPastNineShortenTheStem) {
  Directory expected;
  for (int i = 1; i <= 120; ++i) {
    char host[32], dosName[16];
    std::snprintf(host, sizeof host, "longname_%03d.mod", i);
    if (i < 10) {
      std::snprintf(dosName, sizeof dosName, "LONGNA~%d.MOD", i);
    } else if (i < 100) {
      std::snprintf(dosName, sizeof dosName, "LONGN~%d.MOD", i);
    } else {
      std::snprintf(dosName, sizeof dosName, "LONG~%d.MOD", i);
    }
    expected[host] = dosName;
  }
  EXPECT_EQ(namesOf(hostNamesOf(expected)), expected);

  // A five-letter stem meets the shortened one: "longn" and blanks come first in byte
  // order (more blanks first) and take LONGN~1 to LONGN~12, so longname_10 steps past.
  Directory meeting;
  for (int blanks = 12; blanks >= 1; --blanks) {
    meeting["longn" + std::string(blanks, ' ') + ".mod"] =
        "LONGN~" + std::to_string(13 - blanks) + ".MOD";
  }
  for (int i = 1; i <= 9; ++i) {
    meeting["longname_0" + std::to_string(i) + ".mod"] = "LONGNA~" + std::to_string(i) + ".MOD";
  }
  meeting["longname_10.mod"] = "LONGN~13.MOD";
  expected = meeting;
  EXPECT_EQ(namesOf(hostNamesOf(expected)), expected);
}

// Each longer number takes a character off the stem, down to none at seven digits; an
// eighth digit fits no 8.3 name, so that number gives no alias at all.
TEST(DosAlias, TailsShortenTheStemAndEndAtSevenDigits) {
  struct Case {
    uint32_t number;
    const char* name;  // empty: no alias
  };
  const Case cases[] = {{1, "LONGNA~1"},       {9, "LONGNA~9"},      {10, "LONGN~10"},
                        {999, "LONG~999"},     {123456, "L~123456"}, {1000000, "~1000000"},
                        {9999999, "~9999999"}, {10000000, ""},       {4294967295u, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(unpackName(tailedName(packName("LONGNAME"), c.number)), c.name) << c.number;
  }
  EXPECT_EQ(unpackName(tailedName(packName("AB"), 12345)), "AB~12345");
}

// The numbers follow from the names, not from the order the directory lists them in.
TEST(DosAlias, SameNamesInAnyOrderGetTheSameAliases) {
  std::vector<std::string> hostNames = {
      "space_debris.mod", "Space Debris.mod", "SPACE_~1.MOD", "A.MOD", "a.mod",
      "space-debris.mod", "x.module",         "x.mod",        "X.MOD", "longer name.txt"};
  const Directory first = namesOf(hostNames);
  std::sort(hostNames.begin(), hostNames.end());
  int permutations = 0;
  do {
    EXPECT_EQ(namesOf(hostNames), first);
  } while (std::next_permutation(hostNames.begin(), hostNames.end()) && ++permutations < 2000);
  // Every DOS name is unique without regard to case.
  std::map<std::string, int> seen;
  for (const auto& [host, dosName] : first) EXPECT_EQ(++seen[dosUpperName(dosName)], 1) << dosName;
}

// Random directories of awkward names (bytes from a mix of letters, blanks, dots, DOS
// punctuation, UTF-8 letters and stray bytes): every entry gets a DOS spelling with its
// own extension, no two fold to the same name, valid names not clashing keep theirs,
// other extensions and the directory's order change nothing.
TEST(DosAlias, RandomDirectoriesKeepTheRules) {
  // clang-format off
  const std::vector<std::string> pieces = {
      "a", "B", "z", "0", "9", " ", ".", "..", "~", "_", "-", "+", "[", "'", "$",
      "mod", "MOD", "txt", "\xC3\xA9", "\xC3\xB6", "\xC3\xA1", "\xCF\x83", "\xE6\x97\xA5",
      "\xFF", "\x80", "long name ", "LONGNAME"};
  // clang-format on
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t limit) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % limit;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> hostNames;
    const uint32_t count = 1 + next(60);
    while (hostNames.size() < count) {
      std::string name;
      for (uint32_t parts = 1 + next(6); parts > 0; --parts) name += pieces[next(pieces.size())];
      if (name == "." || name == ".." ||
          std::find(hostNames.begin(), hostNames.end(), name) != hostNames.end()) {
        continue;
      }
      hostNames.push_back(name);
    }
    const std::vector<std::string> dosNames = dosNamesOf(hostNames);
    std::map<std::string, std::string> folded;
    for (size_t i = 0; i < hostNames.size(); ++i) {
      const std::string& dosName = dosNames[i];
      SCOPED_TRACE(hostNames[i] + " -> " + dosName);
      EXPECT_TRUE(isDosSpelling(dosName));
      const size_t dot = dosName.find('.');
      EXPECT_EQ(dot == std::string::npos ? "" : dosUpperName(dosName.substr(dot + 1)),
                dosExtensionOf(hostNames[i]));
      EXPECT_TRUE(folded.emplace(dosUpperName(dosName), hostNames[i]).second);
      if (isDosName(hostNames[i]) && dosName != hostNames[i]) {
        // Lost its name to a clash: another valid name before it in byte order has it.
        bool earlier = false;
        for (const std::string& other : hostNames) {
          earlier = earlier || (other < hostNames[i] && isDosName(other) &&
                                dosUpperName(other) == dosUpperName(hostNames[i]));
        }
        EXPECT_TRUE(earlier);
      }
    }
    // The names of one extension follow from the host names with that extension alone.
    const std::string extension = dosExtensionOf(hostNames[0]);
    std::vector<std::string> sameExtension, theirNames;
    for (size_t i = 0; i < hostNames.size(); ++i) {
      if (dosExtensionOf(hostNames[i]) != extension) continue;
      sameExtension.push_back(hostNames[i]);
      theirNames.push_back(dosNames[i]);
    }
    EXPECT_EQ(dosNamesOf(sameExtension), theirNames);
    std::vector<std::string> reversed(hostNames.rbegin(), hostNames.rend());
    std::vector<std::string> again = dosNamesOf(reversed);
    std::reverse(again.begin(), again.end());
    EXPECT_EQ(again, dosNames);
  }
}

TEST(DosAlias, DosSpellingsAndCapitals) {
  EXPECT_TRUE(isDosSpelling("SPACE_~1.MOD"));
  EXPECT_TRUE(isDosSpelling("\x99L.MOD"));
  EXPECT_TRUE(isDosSpelling("song.mod"));
  EXPECT_FALSE(isDosSpelling("space_debris.mod"));
  EXPECT_FALSE(isDosSpelling("A B.MOD"));
  EXPECT_FALSE(isDosSpelling("\xFF.MOD"));
  EXPECT_FALSE(isDosSpelling(".MOD"));
  EXPECT_EQ(dosUpperName("\x94l\x82\xA0\x87\xE5.mod"),
            "\x99L\x90"
            "A\x80\xE4.MOD");
}

using DosAliasDirectory = DosTempDir;

// The file services and the search go through the table: each entry has one DOS name,
// and every DOS name (in any case) opens that entry's own file.
TEST_F(DosAliasDirectory, EveryListedNameOpensItsOwnFile) {
  const std::vector<std::string> hostNames = {
      "space_debris.mod", "Space_Debris.mod", "A.MOD", "a.mod", "x.module", "\xC3\xB6l.mod"};
  for (const std::string& name : hostNames) writeFile(name, "<" + name + ">");
  std::map<std::string, std::string> listed;  // DOS name to contents
  FindData record;
  for (int error = dos().findFirst("*.MOD", 0, record); error == kDosOk;
       error = dos().findNext(record)) {
    const std::string dosName = reinterpret_cast<const char*>(record.bytes + 30);
    int handle = -1;
    ASSERT_EQ(dos().open(dosName, kOpenRead, handle), kDosOk) << dosName;
    char buffer[64];
    uint16_t done = 0;
    dos().read(handle, buffer, sizeof buffer, done);
    dos().close(handle);
    listed[dosName] = std::string(buffer, done);
  }
  const std::map<std::string, std::string> expected = {{"SPACE_~1.MOD", "<Space_Debris.mod>"},
                                                       {"SPACE_~2.MOD", "<space_debris.mod>"},
                                                       {"A.MOD", "<A.MOD>"},
                                                       {"A~1.MOD", "<a.mod>"},
                                                       {"X~1.MOD", "<x.module>"},
                                                       {"\x99L.MOD", "<\xC3\xB6l.mod>"}};
  EXPECT_EQ(listed, expected);
}

TEST_F(DosAliasDirectory, CreateRenameAndRemoveGoThroughTheTable) {
  writeFile("space_debris.mod", "song");
  writeFile("other file.txt", "other");
  int handle = -1;
  // Create on an alias empties that file; create-new refuses it.
  ASSERT_EQ(dos().createNew("space_~1.mod", handle), kDosFileExists);
  ASSERT_EQ(dos().create("SPACE_~1.MOD", handle), kDosOk);
  dos().close(handle);
  EXPECT_EQ(readFile("space_debris.mod"), "");
  // A new name with a code page 437 letter becomes a UTF-8 host name listed under it.
  ASSERT_EQ(dos().createNew("\x99L.MOD", handle), kDosOk);
  dos().close(handle);
  EXPECT_TRUE(std::filesystem::exists("\xC3\x96L.MOD"));
  uint8_t attributes = 0;
  EXPECT_EQ(dos().attributes("\x94l.mod", attributes), kDosOk);
  // Renaming by alias, and to an alias of its own entry (nothing changes).
  EXPECT_EQ(dos().rename("OTHERF~1.TXT", "OTHERF~1.TXT"), kDosOk);
  EXPECT_TRUE(std::filesystem::exists("other file.txt"));
  EXPECT_EQ(dos().rename("otherf~1.txt", "OTHER.TXT"), kDosOk);
  EXPECT_EQ(readFile("OTHER.TXT"), "other");
  EXPECT_EQ(dos().remove("SPACE_~1.MOD"), kDosOk);
  EXPECT_FALSE(std::filesystem::exists("space_debris.mod"));
  EXPECT_EQ(dos().remove("SPACE_~1.MOD"), kDosFileNotFound);
}

}  // namespace
}  // namespace pc
