// dosname NAME: prints the name of the file in the current directory that the DOS name
// NAME stands for (its own 8.3 name or its short alias, in any case), as the song menu
// and every other program of the stand-in PC see the directory. Exit status 1 when NAME
// stands for no entry, the directory cannot be read or the answer cannot be written; 2
// for a wrong command line. Each says why on stderr.
#include <cerrno>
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
    "usage: dosname [--] NAME\n"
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

int wrongUse(const char* why, const std::string& argument) {
  std::fprintf(stderr, "dosname: %s%s\n", why, argument.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// The answer on standard output; a write that fails (a full disk) is a failure.
int answer(const std::string& host) {
  errno = 0;
  std::fputs(host.c_str(), stdout);
  std::fputc('\n', stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "dosname: cannot write the file name: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (arguments.size() == 1 && (arguments[0] == "--version" || arguments[0] == "-V")) {
    std::printf("dosname %s\n", PACKAGE_VERSION);
    return 0;
  }
  // "--" ends the options, for a DOS name that itself starts with "--".
  if (!arguments.empty() && arguments[0] == "--") {
    arguments.erase(arguments.begin());
  } else if (!arguments.empty() && arguments[0].starts_with("--")) {
    return wrongUse("unknown option ", arguments[0]);
  }
  if (arguments.size() != 1) return wrongUse("expected one NAME", "");

  const std::string name = arguments[0];
  // The name in UTF-8, as the song menu passes it and as a person types it; also taken
  // as raw code page 437 bytes.
  std::vector<std::string> spellings = {name};
  std::string bytes;
  if (toCp437(name, bytes) && bytes != name) spellings.push_back(bytes);

  bool withPath = false;
  for (const std::string& spelling : spellings) {
    std::string host;
    const int error = pc::findDosEntry(spelling, host);
    if (error == pc::kDosOk) return answer(host);
    if (error == pc::kDosPathNotFound) withPath = true;
    if (error != pc::kDosFileNotFound && error != pc::kDosPathNotFound) {
      std::fputs("dosname: cannot read the current directory\n", stderr);
      return 1;
    }
  }
  if (withPath) {
    std::fprintf(stderr, "dosname: %s: a DOS name of the current directory has no path\n",
                 name.c_str());
  } else {
    std::fprintf(stderr, "dosname: %s: no file of the current directory has this DOS name\n",
                 name.c_str());
  }
  return 1;
}
