// The built menu in tmux: the desktop of the colour-text class is black on cyan, the
// monochrome class shows it through the monochrome mapping (no colour at all).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

class DesktopInTmux : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "no tmux";
    std::string pattern = (std::filesystem::temp_directory_path() / "desk-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the path is copied only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::ofstream(directory_ / "SONG.MOD") << "title";
    server_ = "tmux -L startup-e2e-" + std::to_string(::getpid()) + " ";
  }
  // Runs even when SetUp has skipped or failed, so each field is tested before it is used.
  void TearDown() override {
    if (!server_.empty()) Shell(server_ + "kill-server 2>/dev/null");
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }
  // Starts the menu and returns the pane with its colours once the menu is drawn.
  std::string Start(const std::string& display) {
    // The outer double quotes hand tmux the whole line as one argument; the cd comes first so that
    // the menu starts beside SONG.MOD.
    Shell(server_ + "new-session -d -x 80 -y 25 \"cd '" + directory_.string() +
          "' && PC_DISPLAY=" + display + " TERM=xterm-256color " SONGPICK_EXE "\"");
    // The song's name is the sign that the menu is drawn. It is looked for in a capture without
    // colours, where no escape sequence can split it. After 100 tries, 100 ms apart, the result is
    // empty, which the test reports as a menu that did not appear.
    for (int i = 0; i < 100; ++i) {
      std::string text = Shell(server_ + "capture-pane -p");
      if (text.find("SONG.MOD") != std::string::npos) return Shell(server_ + "capture-pane -e -p");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }
  std::filesystem::path directory_;
  std::string server_;
};

// Accepts cyan as the basic code, alone or last in a list (30;46), as palette entry 6, or as the
// RGB value 0,170,170.
bool HasCyanBackground(const std::string& line) {
  return line.find("[46m") != std::string::npos || line.find(";46m") != std::string::npos ||
         line.find("48;5;6m") != std::string::npos ||
         line.find("48;2;0;170;170") != std::string::npos;
}

TEST_P(DesktopInTmux, FirstRowIsTheDesktop) {
  std::string pane = Start(GetParam());
  ASSERT_FALSE(pane.empty()) << "the menu did not appear";
  std::string first = pane.substr(0, pane.find('\n'));
  std::string plain = Shell(server_ + "capture-pane -p");
  // npos means that the row holds nothing but spaces.
  EXPECT_EQ(plain.substr(0, plain.find('\n')).find_first_not_of(' '), std::string::npos);
  if (std::string(GetParam()) == "colour") {
    EXPECT_TRUE(HasCyanBackground(first)) << first;
  } else {
    EXPECT_FALSE(HasCyanBackground(first)) << first;
    // Looks through the whole pane, beyond the first row checked above.
    EXPECT_EQ(pane.find("[46m"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, DesktopInTmux, ::testing::Values("colour", "mono"));

}  // namespace
