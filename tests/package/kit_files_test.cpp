// The package folder holds the seven files the installer tests for, each in the form a
// user reads or runs it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "pc/utf8.h"
#include "tests/package/kit_path.h"

namespace {

// The built package files are checked on disk and by content: file type and permissions first,
// then the line form of the texts and of the batch file. textOf() hands the content tests a file's
// raw bytes with no line-end conversion, so CR and LF can be told apart. A file that cannot be
// opened comes back as an empty string.
std::string textOf(const std::string& name) {
  const std::vector<uint8_t> bytes = readKitFile(name);
  return {bytes.begin(), bytes.end()};
}

TEST(PackageKit, HoldsTheSevenFiles) {
  for (const char* name : {"puls.dat", "pulsinst.exe", "readme", "liesmich", "neuerung.txt",
                           "demo.bat", "unveiled.mod"}) {
    SCOPED_TRACE(name);
    struct stat info {};
    // ASSERT stops here when a file is absent, because the checks below read the fields stat fills
    // in.
    ASSERT_EQ(stat(kitPath(name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_GT(info.st_size, 0);
    EXPECT_NE(info.st_mode & S_IWUSR, 0u) << "the installer opens it for writing too";
    // Compares both ways: pulsinst.exe must be executable and the other six must not be.
    EXPECT_EQ((info.st_mode & S_IXUSR) != 0, std::string(name) == "pulsinst.exe");
  }
}

TEST(PackageKit, TextsAreUtf8LinesThatFitTheScreen) {
  struct Text {
    const char* name;
    const char* promised;  // what the installer's instructions send the reader to
  };
  for (const Text& text : {Text{"readme", "README.DOC"}, Text{"liesmich", "LIESMICH.TXT"},
                           Text{"neuerung.txt", "Version 2.0"}}) {
    SCOPED_TRACE(text.name);
    const std::string body = textOf(text.name);
    EXPECT_EQ(body.find('\r'), std::string::npos);
    EXPECT_EQ(body.back(), '\n');
    EXPECT_NE(body.find(text.promised), std::string::npos);
    std::istringstream lines(body);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      // The limit of 79 counts decoded characters, not bytes, so an ü takes one column although it
      // is two bytes long.
      const std::u32string characters = pc::decodeUtf8(line);
      EXPECT_EQ(characters.find(U'\uFFFD'), std::u32string::npos)
          << "line " << number << " is not UTF-8";
      EXPECT_LE(characters.size(), 79u) << "line " << number;
    }
  }
  // The section "Installation" the instruction page names, in both languages.
  EXPECT_NE(textOf("readme").find("\n1. Installation\n---"), std::string::npos);
  // The leading line feed ties the number to the start of a line, and the dashes below tell the
  // heading from a mere mention of the section.
  EXPECT_NE(textOf("liesmich").find("\n1. Installation\n---"), std::string::npos);
  // German in UTF-8, not in code page 437.
  EXPECT_NE(textOf("liesmich").find("f\xC3\xBCr jeden Kanal"), std::string::npos);
}

TEST(PackageKit, DemoBatchIsADosBatchFile) {
  const std::string batch = textOf("demo.bat");
  std::size_t start = 0;
  int lines = 0;
  while (start < batch.size()) {
    // Each round takes the text up to the next CR LF and moves two bytes past it. A last line
    // without that ending finds npos and stops the test, since no next start could be worked out
    // from it.
    const std::size_t end = batch.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    const std::string line = batch.substr(start, end - start);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "plain ASCII";
    start = end + 2;
    ++lines;
  }
  EXPECT_GE(lines, 2);
  // The 13 characters of the title plus CR LF make 15, so the last match has to begin exactly 15
  // bytes before the end.
  EXPECT_EQ(batch.rfind("PULS UNVEILED\r\n"), batch.size() - 15) << "the demo plays the song";
}

}  // namespace
