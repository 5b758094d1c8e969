// dosname NAME: prints the name of the file in the current directory that the DOS name
// NAME stands for (its own 8.3 name or its short alias, in any case), as the song menu
// and every other program of the stand-in PC see the directory. Exit status 1 when NAME
// stands for no entry, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_view.h"
#include "pc/utf8.h"

namespace {

constexpr const char* kUsage =
    "usage: dosname NAME\n"
    "Prints the name of the file in the current directory that the DOS name NAME\n"
    "(for example SPACE_~1.MOD) stands for.\n";

// A name typed in UTF-8 ("ÖL.MOD") in the code page 437 bytes DOS names are made of;
// false when it holds a character code page 437 cannot, or is not valid UTF-8.
bool toCp437(const std::string& text, std::string& bytes) {
  bytes.clear();
  for (char32_t ch : pc::decodeUtf8(text)) {
    const int byte = ch < 0x80 ? static_cast<int>(ch) : pc::unicodeToCp437(ch);
    if (byte < 0) return false;
    bytes.push_back(static_cast<char>(byte));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("dosname %s\n", PACKAGE_VERSION);
    return 0;
  }
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string name = argv[1];
  // The name in UTF-8, as the song menu passes it and as a person types it; also taken
  // as raw code page 437 bytes.
  std::vector<std::string> spellings = {name};
  std::string bytes;
  if (toCp437(name, bytes) && bytes != name) spellings.push_back(bytes);

  for (const std::string& spelling : spellings) {
    std::string host;
    const int error = pc::findDosEntry(spelling, host);
    if (error == pc::kDosOk) {
      std::printf("%s\n", host.c_str());
      return 0;
    }
    if (error != pc::kDosFileNotFound && error != pc::kDosPathNotFound) {
      std::fprintf(stderr, "dosname: cannot read the current directory\n");
      return 1;
    }
  }
  return 1;
}
