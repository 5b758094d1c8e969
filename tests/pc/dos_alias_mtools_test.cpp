// The aliases against a reference: the short names mtools gives the same host names when
// they are copied, in byte order, into a FAT image made with mkfs.vfat (code page 437).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"
#include "pc/utf8.h"
#include "tests/support/scratch_dir.h"

namespace pc {
namespace {

bool haveTool(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char ch : text) result += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return result + "'";
}

std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

// The small letter of a code page 437 capital.
uint8_t smallOf(uint8_t byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<uint8_t>(byte + 32);
  constexpr uint8_t kPairs[][2] = {{0x80, 0x87}, {0x90, 0x82}, {0x8E, 0x84}, {0x8F, 0x86},
                                   {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4},
                                   {0xE4, 0xE5}, {0xE8, 0xED}};
  for (const auto& pair : kPairs) {
    if (pair[0] == byte) return pair[1];
  }
  return byte;
}

// The root directory of a FAT12/16 image: each entry's long name (UTF-8) with its short
// name ("NAME.EXT" in code page 437 bytes). An entry without a long name is listed under
// its short name.
std::map<std::string, std::string> shortNames(const std::filesystem::path& image) {
  std::ifstream in(image, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto u8 = [&](size_t at) { return static_cast<uint8_t>(bytes.at(at)); };
  auto u16 = [&](size_t at) { return static_cast<unsigned>(u8(at) | u8(at + 1) << 8); };
  const size_t root = (u16(14) + u8(16) * u16(22)) * u16(11);
  std::map<std::string, std::string> result;
  std::u16string longName;
  for (unsigned i = 0; i < u16(17); ++i) {
    const size_t at = root + 32 * i;
    if (u8(at) == 0) break;
    if (u8(at) == 0xE5) {
      longName.clear();
      continue;
    }
    if (u8(at + 11) == 0x0F) {
      std::u16string part;
      for (size_t offset : {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30}) {
        const char16_t unit = static_cast<char16_t>(u16(at + offset));
        if (unit == 0 || unit == 0xFFFF) break;
        part += unit;
      }
      longName = part + longName;
      continue;
    }
    auto trimmed = [](std::string text) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    };
    const std::string name = trimmed(bytes.substr(at, 8));
    const std::string extension = trimmed(bytes.substr(at + 8, 3));
    const std::string shortName = extension.empty() ? name : name + "." + extension;
    std::string key;
    for (size_t k = 0; k < longName.size(); ++k) {
      char32_t ch = longName[k];
      if (ch >= 0xD800 && ch < 0xDC00 && k + 1 < longName.size()) {
        ch = 0x10000 + ((ch - 0xD800) << 10) + (longName[++k] - 0xDC00);
      }
      appendUtf8(key, ch);
    }
    if (longName.empty()) {
      // Without a long name, the case flags say which part is shown in small letters.
      const uint8_t flags = u8(at + 12);
      std::string shown;
      for (size_t k = 0; k < shortName.size(); ++k) {
        const bool inExtension = k > name.size();
        const bool small = (flags & (inExtension ? 0x10 : 0x08)) != 0;
        shown += static_cast<char>(small ? smallOf(static_cast<uint8_t>(shortName[k]))
                                         : static_cast<uint8_t>(shortName[k]));
      }
      key = cp437ToUtf8(shown);
    }
    result[key] = shortName;
    longName.clear();
  }
  return result;
}

TEST(DosAliasReference, MatchesTheShortNamesOfMtools) {
  for (const char* tool : {"mkfs.vfat", "mcopy", "mshortname"}) {
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  // Names for which mtools keeps a long name beside its short one (it writes some lossy
  // conversions, such as ú to U, without a "~N" tail and without the long name, and
  // reuses one short name for several files then; those cases are in the alias table's
  // own tests).
  std::vector<std::string> hostNames = {
      "space_debris.mod", "Axel F.mod",       "\xC3\xA1rea 1.MOD",
      "x.module",         "a.b.c.mod",        "abc.mods",
      ".hidden.mod",      "  lead.mod",       "ABCDEFGHI.MOD",
      "x+y,z;w=v[1].mod", "mixed Case.txt",   "X.Y.",
      "SPACE_~1.MOD",     "space oddity.mod", "caf\xC3\xA9.mod",
      "\xC3\xB6l.mod",    "Ca\xC3\xB1on.mod", "1st song.mod",
      "song.mod",         "a b.mod",          "much too long name.module",
      "ext.txt.bak",      "SONG.MOD.OLD",     "A~1.MOD"};
  for (int i = 1; i <= 12; ++i) hostNames.push_back("longname_" + std::to_string(100 + i) + ".mod");
  std::sort(hostNames.begin(), hostNames.end());

  test_support::ScratchDir scratch("alias-reference", false);
  const std::filesystem::path source = scratch.path() / "source";
  const std::filesystem::path image = scratch.path() / "fat.img";
  const std::filesystem::path settings = scratch.path() / "mtoolsrc";
  std::filesystem::create_directory(source);
  std::ofstream(settings) << "mtools_skip_check=1\ndefault_codepage=437\n";
  const std::string environment = "LC_ALL=C.UTF-8 MTOOLSRC=" + quoted(settings.string()) + " ";
  ASSERT_EQ(std::system(("mkfs.vfat -C " + quoted(image.string()) + " 1440 >/dev/null").c_str()),
            0);
  for (const std::string& name : hostNames) {
    std::ofstream(source / name) << name;
    const std::string copy = environment + "mcopy -D s -i " + quoted(image.string()) + " " +
                             quoted((source / name).string()) + " ::/ 2>&1";
    EXPECT_EQ(output(copy), "") << name;
  }

  const std::map<std::string, std::string> reference = shortNames(image);
  const std::vector<std::string> ours = dosNamesOf(hostNames);
  for (size_t i = 0; i < hostNames.size(); ++i) {
    // An 8.3 name is stored on FAT in capitals, with its small letters in the case flags.
    const bool plain = isDosName(hostNames[i]);
    const auto found = reference.find(hostNames[i]);
    ASSERT_NE(found, reference.end()) << hostNames[i];
    EXPECT_EQ(plain ? dosUpperName(ours[i]) : ours[i], found->second) << hostNames[i];
  }
}

}  // namespace
}  // namespace pc
