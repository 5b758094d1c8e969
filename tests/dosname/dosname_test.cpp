// dosname NAME prints the host file behind a DOS name: the same answer the DOS view of
// every program gives, in any case, for names passed as code page 437 bytes (as the song
// menu passes them) or typed in UTF-8.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "tests/support/scratch_dir.h"

namespace {

struct Answer {
  int status;
  std::string output;
};

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char ch : text) result += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return result + "'";
}

Answer run(const std::vector<std::string>& arguments) {
  std::string command = DOSNAME_EXE;
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += " 2>/dev/null";
  Answer answer{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return answer;
  char buffer[256];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) answer.output.append(buffer, n);
  const int status = ::pclose(pipe);
  answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return answer;
}

TEST(Dosname, PrintsTheHostFileBehindEachDosName) {
  test_support::ScratchDir directory("dosname");
  for (const char* name : {"space_debris.mod", "Space_Debris.mod", "A.MOD", "a.mod",
                           "x.module", "\xC3\xB6l.mod", "song.mod", "it's here.mod"}) {
    std::ofstream(name) << name;
  }
  struct Case {
    std::string name;
    int status;
    std::string host;
  };
  const std::vector<Case> cases = {
      {"SPACE_~1.MOD", 0, "Space_Debris.mod"}, {"space_~2.mod", 0, "space_debris.mod"},
      {"A.MOD", 0, "A.MOD"},                   {"a.mod", 0, "A.MOD"},
      {"A~1.MOD", 0, "a.mod"},                 {"X~1.MOD", 0, "x.module"},
      {"SONG.MOD", 0, "song.mod"},             {"IT'SHE~1.MOD", 0, "it's here.mod"},
      {"\x99L.MOD", 0, "\xC3\xB6l.mod"},       // code page 437, as the menu passes it
      {"\xC3\x96L.MOD", 0, "\xC3\xB6l.mod"},   // typed in UTF-8
      {"\xC3\xB6l.mod", 0, "\xC3\xB6l.mod"},
      {"SPACE_~3.MOD", 1, ""},                 {"space_debris.mod", 1, ""},
      {"NOSUCH.MOD", 1, ""},                   {"../A.MOD", 1, ""},
  };
  for (const Case& c : cases) {
    const Answer answer = run({c.name});
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_EQ(answer.output, c.status == 0 ? c.host + "\n" : "") << c.name;
  }
  EXPECT_EQ(run({}).status, 2);
  EXPECT_EQ(run({"A.MOD", "B.MOD"}).status, 2);
  EXPECT_EQ(run({"--help"}).status, 0);
}

// Every name the directory search lists leads dosname, another process, to the file the
// DOS view opens under it.
TEST(Dosname, AgreesWithTheDirectorySearchOfAnotherProcess) {
  test_support::ScratchDir directory("dosname-agree");
  for (int i = 0; i < 30; ++i) {
    std::ofstream("Long Song Name " + std::to_string(i) + ".mod") << i;
    std::ofstream("long_song_name_" + std::to_string(i) + ".MOD") << -i;
  }
  pc::Dos& dos = pc::dos();
  dos.powerOn();
  pc::FindData record;
  int listed = 0;
  for (int error = dos.findFirst("*.MOD", 0, record); error == pc::kDosOk;
       error = dos.findNext(record), ++listed) {
    const std::string dosName = reinterpret_cast<const char*>(record.bytes + 30);
    int handle = -1;
    ASSERT_EQ(dos.open(dosName, pc::kOpenRead, handle), pc::kDosOk) << dosName;
    char buffer[16];
    uint16_t done = 0;
    dos.read(handle, buffer, sizeof buffer, done);
    dos.close(handle);
    const Answer answer = run({dosName});
    ASSERT_EQ(answer.status, 0) << dosName;
    std::ifstream file(answer.output.substr(0, answer.output.size() - 1));
    const std::string contents((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(contents, std::string(buffer, done)) << dosName;
  }
  EXPECT_EQ(listed, 60);
}

}  // namespace
