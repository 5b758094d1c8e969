// Child programs run on a pseudo-terminal and shown as the PC's text screen, with a
// stand-in for the window: every present() records the screen, and the test answers
// what it shows by pushing SDL events, as a user at the window would.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "pc/host/child_terminal/pty_child.h"
#include "pc/host/child_terminal/pty_run.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "sdl_events.h"

namespace {

using pc::window::PtyRunHooks;

using window_test::textInput;

SDL_Event exposed() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  return e;
}

SDL_Event quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// The window as the test sees it.
class FakeWindow {
 public:
  // When the screen first shows `trigger`, the events are pushed.
  struct Step {
    std::string trigger;
    std::vector<SDL_Event> events;
  };
  explicit FakeWindow(std::vector<Step> steps) : steps_(std::move(steps)) {}

  PtyRunHooks hooks() {
    return PtyRunHooks{[this](pc::Video& screen) { present(screen); },
                       [this](const SDL_Event& e) {
                         ++windowEvents_;
                         return e.type != SDL_QUIT;
                       },
                       [] { return 50; }, [](const SDL_Event&) { return false; },
                       // Keys as BIOS codes of their characters, for an attached program.
                       [](const SDL_Event& e, pc::KeySink& keys) {
                         if (e.type == SDL_KEYDOWN) {
                           keys.push({static_cast<uint16_t>(e.key.keysym.sym)});
                         }
                         return true;
                       },
                       [this](bool closed) {
                         ++runsDone_;
                         closed_ = closed;
                       }};
  }
  // Whether the window was closed during the last run, and how many runs were done.
  bool closed() const { return closed_; }
  int runsDone() const { return runsDone_; }

  // The screen at the last present().
  const std::vector<std::string>& rows() const { return rows_; }
  uint8_t attr(int column, int row) const { return attrs_[row * pc::Video::kColumns + column]; }
  int rowShowing(const std::string& what) const {
    for (size_t row = 0; row < rows_.size(); ++row) {
      if (rows_[row].find(what) != std::string::npos) return static_cast<int>(row);
    }
    return -1;
  }
  bool allStepsDone() const { return next_ == steps_.size(); }
  // A trigger met by the graphics mode on the screen.
  static constexpr const char* kGraphics = "<graphics>";
  int graphicsPresents() const { return graphicsPresents_; }
  // The pixel at the last present in graphics.
  uint8_t pixel(int x, int y) const { return pixels_[y * pc::Video::kWidth + x]; }
  int windowEvents() const { return windowEvents_; }
  std::string screen() const {
    std::string all;
    for (const std::string& row : rows_) all += row + "|\n";
    return all;
  }

 private:
  void present(const pc::Video& v) {
    // Only an attached program shows graphics.
    if (v.graphics()) ++graphicsPresents_;
    EXPECT_FALSE(pc::mouse().visible());
    if (v.graphics()) {
      pixels_.resize(pc::Video::kWidth * pc::Video::kHeight);
      for (int y = 0; y < pc::Video::kHeight; ++y) {
        for (int x = 0; x < pc::Video::kWidth; ++x)
          pixels_[y * pc::Video::kWidth + x] = v.pixel(x, y);
      }
    }
    rows_.assign(pc::Video::kRows, std::string());
    attrs_.assign(pc::Video::kCells, 0);
    for (int row = 0; row < pc::Video::kRows; ++row) {
      for (int column = 0; column < pc::Video::kColumns; ++column) {
        pc::Cell cell = v.cell(column, row);
        rows_[row] += static_cast<char>(cell.ch);
        attrs_[row * pc::Video::kColumns + column] = cell.attr;
      }
    }
    bool triggered = next_ < steps_.size() &&
                     (steps_[next_].trigger == kGraphics ? v.graphics()
                                                         : rowShowing(steps_[next_].trigger) >= 0);
    if (triggered) {
      for (SDL_Event event : steps_[next_].events) EXPECT_EQ(SDL_PushEvent(&event), 1);
      ++next_;
    }
    // A run that never gets where the steps expect is closed, so a failure cannot hang.
    if (!closedForTime_ && SDL_GetTicks64() - start_ > kLongestRunMs) {
      closedForTime_ = true;
      ADD_FAILURE() << "still running after " << kLongestRunMs << " ms:\n" << screen();
      SDL_Event event = quit();
      SDL_PushEvent(&event);
    }
  }

  static constexpr uint64_t kLongestRunMs = 20000;
  uint64_t start_ = SDL_GetTicks64();
  bool closedForTime_ = false;

  std::vector<Step> steps_;
  size_t next_ = 0;
  int windowEvents_ = 0;
  int runsDone_ = 0;
  bool closed_ = false;
  int graphicsPresents_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<std::string> rows_;
  std::vector<uint8_t> attrs_;
};

class PtyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // The program's own screen: graphics, a changed palette register, a pixel, the
    // pointer shown.
    pc::MachineConfig config;
    config.initialMode = pc::kModeGraphics;
    pc::powerOn(config);
    pc::video().setPalette(3, 0x01);
    pc::video().setPixel(10, 10, 3);
    pc::mouse().show();
  }
  void TearDown() override { SDL_Quit(); }

  int run(const std::string& script, FakeWindow& window, int& exitCode, bool& closed) {
    return runArguments({"/bin/sh", "-c", script}, window, exitCode, closed);
  }
  // The window hears of every run's end, started or not.
  int runArguments(const std::vector<std::string>& arguments, FakeWindow& window, int& exitCode,
                   bool& closed) {
    pc::window::PtyRunner runner(window.hooks());
    const int error = runner.run(arguments, exitCode);
    EXPECT_EQ(window.runsDone(), 1);
    closed = window.closed();
    return error;
  }

  // Afterwards the program's screen is as it was.
  void expectProgramScreenBack() {
    EXPECT_TRUE(pc::video().graphics());
    EXPECT_EQ(pc::video().palette(3), 0x01);
    EXPECT_EQ(pc::video().pixel(10, 10), 3);
    EXPECT_TRUE(pc::video().damage().all);
    EXPECT_TRUE(pc::mouse().visible());
  }
};

TEST_F(PtyRun, TheWindowShowsTheChildsTextAndColours) {
  FakeWindow window({});
  int exitCode = -1;
  bool closed = true;
  int error =
      run("printf '\\033[1;33;44mYellow on blue\\033[0m plain\\r\\n\\033[31mred\\033[0m\\n';"
          " echo \"$TERM\"; stty size",
          window, exitCode, closed);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(closed);
  // A status of 0 returns at once: the screen at the end shows all the child wrote.
  ASSERT_EQ(window.rows().size(), 25u);
  EXPECT_EQ(window.rows()[0].substr(0, 20), "Yellow on blue plain") << window.screen();
  EXPECT_EQ(window.attr(0, 0), 0x1E);   // yellow on blue
  EXPECT_EQ(window.attr(15, 0), 0x07);  // plain
  EXPECT_EQ(window.rows()[1].substr(0, 4), "red ");
  EXPECT_EQ(window.attr(0, 1), 0x04);
  EXPECT_EQ(window.rows()[2].substr(0, 15), "xterm-256color ");
  EXPECT_EQ(window.rows()[3].substr(0, 6), "25 80 ");
  expectProgramScreenBack();
}

TEST_F(PtyRun, KeysReachTheChildAndAFailureHoldsItsScreenUntilAKey) {
  const std::string hint = "The command ended with status 3 (failed). Press a key to go on.";
  FakeWindow window({
      // The window exposed meanwhile is the window's business; the typing goes on.
      {"ready",
       {exposed(), textInput("hello"), window_test::keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN)}},
      // Shift alone is no key; the x ends the hold.
      {hint,
       {window_test::keyDown(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT),
        window_test::keyDown('x', SDL_SCANCODE_X)}},
  });
  int exitCode = -1;
  bool closed = true;
  ASSERT_EQ(run("echo ready; read line; echo \"got $line\"; exit 3", window, exitCode, closed), 0);
  EXPECT_EQ(exitCode, 3);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(window.allStepsDone()) << window.screen();
  EXPECT_EQ(window.windowEvents(), 1);
  // The typed line echoed by the terminal, the child's answer, the hint under it.
  EXPECT_EQ(window.rowShowing("hello"), 1) << window.screen();
  EXPECT_EQ(window.rowShowing("got hello"), 2) << window.screen();
  EXPECT_EQ(window.rowShowing(hint), 3) << window.screen();
  EXPECT_EQ(window.rows()[3].find(hint), 0u);
  // The x was the key that ended it, so it is not left for the program.
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0);
  expectProgramScreenBack();
}

TEST_F(PtyRun, TheHintFollowsOutputThatFilledTheScreen) {
  const std::string hint = "The command ended with status 127 (not found). Press a key to go on.";
  FakeWindow window({{hint, {window_test::keyDown(SDLK_SPACE, SDL_SCANCODE_SPACE)}}});
  int exitCode = -1;
  bool closed = true;
  // 30 lines, the last without a line end, then a command the shell cannot find.
  ASSERT_EQ(run("seq 1 29; printf 30; no-such-player-here 2>/dev/null", window, exitCode, closed),
            0);
  EXPECT_EQ(exitCode, 127);
  EXPECT_EQ(window.rowShowing(hint), 24) << window.screen();
  EXPECT_EQ(window.rows()[23].substr(0, 3), "30 ") << window.screen();
  EXPECT_EQ(window.rows()[0].substr(0, 3), "7  ") << window.screen();
}

TEST_F(PtyRun, CtrlCInterruptsTheChildAlone) {
  const std::string hint = "The command ended with status 130 (signal SIGINT).";
  FakeWindow window({
      {"ready", {window_test::keyDown('c', SDL_SCANCODE_C, KMOD_LCTRL)}},
      {hint, {window_test::keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN)}},
  });
  int exitCode = -1;
  bool closed = true;
  ASSERT_EQ(run("echo ready; exec sleep 60", window, exitCode, closed), 0);
  EXPECT_EQ(exitCode, 130);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(window.allStepsDone()) << window.screen();
}

TEST_F(PtyRun, ClosingTheWindowEndsTheChildEvenOneThatIgnoresTheHangUp) {
  char path[] = "/tmp/pty_run_testXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  for (const char* ignore : {"", "trap '' HUP; "}) {
    FakeWindow window({{"ready", {quit()}}});
    int exitCode = -1;
    bool closed = false;
    std::string script = std::string(ignore) + "echo $$ >" + path + "; echo ready; exec sleep 60";
    ASSERT_EQ(run(script, window, exitCode, closed), 0);
    EXPECT_TRUE(closed) << ignore;
    pid_t pid = 0;
    std::ifstream(path) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kill(pid, 0), -1) << ignore;  // gone, and reaped
    EXPECT_EQ(errno, ESRCH);
    expectProgramScreenBack();
  }
  unlink(path);
}

// A process that still runs (a zombie has ended; here nothing may reap the orphans).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Hostile children: a player the interpreter started that ignores every ending signal,
// and one that floods the screen meanwhile; a grandchild left writing for ever.
TEST_F(PtyRun, HostileChildrenNeverKeepTheWindowFromItsProgram) {
  char path[] = "/tmp/pty_run_testXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // A shell of its own (its $$ is its own), started by the interpreter.
  const std::string player =
      "sh -c \"trap '' HUP INT TERM; echo \\$\\$ >" + std::string(path) + "; ";
  struct Case {
    std::string script, trigger;
    bool close;
  } cases[] = {
      // Closing the window ends what the interpreter started, not only the interpreter.
      {player + "echo ready; while :; do sleep 1; done\"; echo after", "ready", true},
      {player + "while :; do echo spam; done\"", "spam", true},
      // The interpreter ends and leaves a writer behind: the program gets its screen
      // back all the same.
      {player + "while :; do echo spam; done\" & sleep 0.2; echo done", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<FakeWindow::Step> steps;
    if (c.close) steps.push_back({c.trigger, {quit()}});
    FakeWindow window(steps);
    int exitCode = -1;
    bool closed = !c.close;
    ASSERT_EQ(run(c.script, window, exitCode, closed), 0);
    EXPECT_EQ(closed, c.close);
    if (!c.close) {
      EXPECT_EQ(exitCode, 0);
    }
    pid_t pid = 0;
    std::ifstream(path) >> pid;
    ASSERT_GT(pid, 0);
    if (c.close) {
      // Killed at the end of the grace second; it may take the kernel a moment.
      for (int i = 0; i < 100 && running(pid); ++i) usleep(10000);
      EXPECT_FALSE(running(pid));
    } else if (running(pid)) {
      kill(pid, SIGKILL);
    }
    expectProgramScreenBack();
  }
  unlink(path);
}

#ifdef ATTACH_CARD
// A stand-in PC program the child starts shows its own screen, graphics and all, gets
// the keys, and leaves the terminal's screen behind with what was written to it.
TEST_F(PtyRun, AStandInPcProgramShowsItsOwnScreenAndGetsTheKeys) {
  const std::string hint = "The command ended with status 3 (failed). Press a key to go on.";
  FakeWindow window({
      {FakeWindow::kGraphics, {window_test::keyDown('k', SDL_SCANCODE_K)}},
      {"Attach card: key 006B", {window_test::keyDown('x', SDL_SCANCODE_X)}},
      {hint, {window_test::keyDown(SDLK_SPACE, SDL_SCANCODE_SPACE)}},
  });
  int exitCode = -1;
  bool closed = true;
  std::string script =
      std::string("echo before; PC_DISPLAY=window ") + ATTACH_CARD + "; echo \"after $?\"; exit 3";
  ASSERT_EQ(run(script, window, exitCode, closed), 0);
  EXPECT_EQ(exitCode, 3);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(window.allStepsDone()) << window.screen();
  ASSERT_GT(window.graphicsPresents(), 0);
  // The card's bars under its own palette register, as it drew them.
  EXPECT_EQ(window.pixel(45, 150), 1);
  EXPECT_EQ(window.pixel(600, 150), 15);
  EXPECT_EQ(window.pixel(300, 0), 15);
  EXPECT_EQ(window.pixel(245, 100), 14);
  // Back on the terminal: what the card and the shell wrote, then the hint.
  EXPECT_EQ(window.rowShowing("before"), 0) << window.screen();
  EXPECT_EQ(window.rowShowing("attach card was here"), 1) << window.screen();
  EXPECT_EQ(window.rowShowing("attach card done"), 2) << window.screen();
  EXPECT_EQ(window.rowShowing("after 0"), 3) << window.screen();
  EXPECT_GE(window.rowShowing(hint), 4) << window.screen();
  // The keys went to the card alone, never through the program's own keyboard.
  EXPECT_EQ(pc::keyboard().count(), 0);
  expectProgramScreenBack();
}
// The attached program's own child shows on the terminal meanwhile, told to stay there
// and offered nothing; then the program's screen is back.
TEST_F(PtyRun, AnAttachedProgramsOwnChildShowsOnTheTerminalAndNeverInAWindow) {
  FakeWindow window({
      {FakeWindow::kGraphics, {window_test::keyDown('c', SDL_SCANCODE_C)}},
      {"grandchild display colour offer none",
       {window_test::keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN)}},
      {FakeWindow::kGraphics, {window_test::keyDown('k', SDL_SCANCODE_K)}},
      {"Attach card: key 006B", {window_test::keyDown('x', SDL_SCANCODE_X)}},
  });
  // The child's command as a script: the command line the card passes is quoted.
  char path[] = "/tmp/pty_run_childXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string child =
      "#!/bin/sh\necho grandchild display $PC_DISPLAY offer ${PC_ATTACH:-none}\nread x\n";
  ASSERT_EQ(write(fd, child.data(), child.size()), static_cast<ssize_t>(child.size()));
  close(fd);
  chmod(path, 0700);
  int exitCode = -1;
  bool closed = true;
  std::string script =
      std::string("PC_DISPLAY=window ATTACH_CARD_CHILD=") + path + " " + ATTACH_CARD;
  ASSERT_EQ(run(script, window, exitCode, closed), 0);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(window.allStepsDone()) << window.screen();
  EXPECT_GE(window.rowShowing("attach card done"), 0) << window.screen();
  unlink(path);
}
#endif

TEST_F(PtyRun, AProgramThatCannotStartChangesNothing) {
  FakeWindow window({});
  int exitCode = -1;
  bool closed = true;
  EXPECT_EQ(runArguments({"/nonexistent/player"}, window, exitCode, closed), ENOENT);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(window.rows().empty());
  EXPECT_TRUE(pc::video().graphics());
  EXPECT_EQ(pc::video().pixel(10, 10), 3);
  EXPECT_TRUE(pc::mouse().visible());
}

// Everything a child wrote arrives, however quickly it ends.
TEST(PtyChild, AllOutputArrivesBeforeTheEnd) {
  for (int round = 0; round < 3; ++round) {
    std::mutex mutex;
    std::condition_variable wake;
    bool notified = false;
    pc::window::PtyChild child;
    ASSERT_EQ(child.start({"seq", "1", "20000"}, 80, 25,
                          [&] {
                            std::lock_guard lock(mutex);
                            notified = true;
                            wake.notify_one();
                          }),
              0);
    std::string output;
    bool ended = false;
    while (!ended) {
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return notified; });
        notified = false;
      }
      output += child.takeOutput(ended);
    }
    size_t expected = 0;
    for (int i = 1; i <= 20000; ++i) expected += std::to_string(i).size() + 2;  // CR LF
    EXPECT_EQ(output.size(), expected);
    EXPECT_TRUE(output.ends_with("19999\r\n20000\r\n"));
    EXPECT_EQ(child.exitCode(), 0);
  }
}

}  // namespace
