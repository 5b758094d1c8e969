// dosname NAME prints the host file behind a DOS name: the same answer the DOS view of
// every program gives, in any case, for names passed as code page 437 bytes (as the song
// menu passes them) or typed in UTF-8.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "tests/support/scratch_dir.h"

namespace {

struct Answer {
  int status;
  std::string output;
  std::string errors;
};

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char ch : text) result += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return result + "'";
}

// Runs dosname with `arguments`; its output goes to `output` when one is given.
Answer run(const std::vector<std::string>& arguments, const std::string& output = "") {
  const std::string errors =
      (std::filesystem::temp_directory_path() / ("dosname-stderr-" + std::to_string(::getpid())))
          .string();
  std::string command = DOSNAME_EXE;
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  if (!output.empty()) command += " >" + output;
  command += " 2>" + errors;
  Answer answer{-1, {}, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return answer;
  char buffer[256];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) answer.output.append(buffer, n);
  const int status = ::pclose(pipe);
  answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  answer.errors.assign(std::istreambuf_iterator<char>(in), {});
  std::remove(errors.c_str());
  return answer;
}

TEST(Dosname, PrintsTheHostFileBehindEachDosName) {
  test_support::ScratchDir directory("dosname");
  for (const char* name : {"space_debris.mod", "Space_Debris.mod", "A.MOD", "a.mod", "x.module",
                           "\xC3\xB6l.mod", "song.mod", "it's here.mod"}) {
    std::ofstream(name) << name;
  }
  struct Case {
    std::string name;
    int status;
    std::string host;
  };
  const std::vector<Case> cases = {
      {"SPACE_~1.MOD", 0, "Space_Debris.mod"},
      {"space_~2.mod", 0, "space_debris.mod"},
      {"A.MOD", 0, "A.MOD"},
      {"a.mod", 0, "A.MOD"},
      {"A~1.MOD", 0, "a.mod"},
      {"X~1.MOD", 0, "x.module"},
      {"SONG.MOD", 0, "song.mod"},
      {"IT'SHE~1.MOD", 0, "it's here.mod"},
      {"\x99L.MOD", 0, "\xC3\xB6l.mod"},      // code page 437, as the menu passes it
      {"\xC3\x96L.MOD", 0, "\xC3\xB6l.mod"},  // typed in UTF-8
      {"\xC3\xB6l.mod", 0, "\xC3\xB6l.mod"},
      {"SPACE_~3.MOD", 1, ""},
      {"space_debris.mod", 1, ""},
      {"NOSUCH.MOD", 1, ""},
      {"../A.MOD", 1, ""},
  };
  for (const Case& c : cases) {
    const Answer answer = run({c.name});
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_EQ(answer.output, c.status == 0 ? c.host + "\n" : "") << c.name;
    EXPECT_EQ(answer.errors.empty(), c.status == 0) << c.name << ": " << answer.errors;
  }
  EXPECT_EQ(run({"--", "A~1.MOD"}).output, "a.mod\n");
  EXPECT_EQ(run({"--help"}).status, 0);
}

// Every way to end with 1 or 2 says why on stderr, starting with the command's name.
TEST(Dosname, SaysWhyItFails) {
  test_support::ScratchDir directory("dosname-fails");
  std::ofstream("space_debris.mod") << "song";
  struct Case {
    std::vector<std::string> arguments;
    std::string output;  // where the answer goes, when not to the pipe
    int status;
    std::string message;  // the first line on stderr
  };
  const std::vector<Case> cases = {
      {{"NOSUCH~1.MOD"},
       "",
       1,
       "dosname: NOSUCH~1.MOD: no file of the current directory has this DOS name"},
      {{"../A.MOD"}, "", 1, "dosname: ../A.MOD: a DOS name of the current directory has no path"},
      {{"SPACE_~1.MOD"},
       "/dev/full",
       1,
       "dosname: cannot write the file name: No space left on device"},
      {{"--bogus"}, "", 2, "dosname: unknown option --bogus"},
      {{}, "", 2, "dosname: expected one NAME"},
      {{"A.MOD", "B.MOD"}, "", 2, "dosname: expected one NAME"},
  };
  for (const Case& c : cases) {
    const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
    const Answer answer = run(c.arguments, c.output);
    EXPECT_EQ(answer.status, c.status) << what;
    EXPECT_EQ(answer.errors.substr(0, answer.errors.find('\n')), c.message) << what;
    EXPECT_EQ(answer.output, "") << what;
  }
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
