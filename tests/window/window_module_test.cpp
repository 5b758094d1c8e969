// The window module loaded as the start-up loads it (dlopen from a -rdynamic executable),
// on SDL's dummy and offscreen video drivers, which need no display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/host/window/window_entry.h"
#include "pc/host/window/window_host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/video.h"
#include "sdl_events.h"

namespace {

const pc::ProgramInfo kInfo{"window test", true};
// A program whose way out is a notice, as the song menu's Quit.
const pc::ProgramInfo kNoticeInfo{
    .name = "window test", .fullScreen = true, .closeNotice = "Goodbye.\n"};

pc::Host* createHost(const pc::ProgramInfo& info = kInfo) {
  void* module = dlopen(WINDOW_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    ADD_FAILURE() << dlerror();
    return nullptr;
  }
  auto create =
      reinterpret_cast<decltype(&pc_create_window_host)>(dlsym(module, "pc_create_window_host"));
  if (!create) {
    ADD_FAILURE() << "no pc_create_window_host";
    return nullptr;
  }
  return create(&info);
}

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

using window_test::keyDown;

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// The colour the window shows at a point, read back from its surface.
SDL_Color windowPixel(int x, int y) {
  SDL_Window* window = SDL_GetWindowFromID(1);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
    ADD_FAILURE() << "cannot read the window at " << x << "," << y << ": " << SDL_GetError();
    return SDL_Color{};
  }
  uint32_t pixel = 0;
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
  std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  SDL_Color c{};
  SDL_GetRGB(pixel, surface->format, &c.r, &c.g, &c.b);
  c.a = 255;
  return c;
}

void expectColour(SDL_Color got, pc::Rgb want, const char* where) {
  EXPECT_EQ((pc::Rgb{got.r, got.g, got.b}), want)
      << where << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
}

// The window's whole picture, read back from its surface.
std::vector<uint32_t> windowPicture() {
  SDL_Window* window = SDL_GetWindowFromID(1);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  std::vector<uint32_t> picture;
  if (!surface || surface->format->BytesPerPixel != 4) {
    ADD_FAILURE() << "cannot read the window: " << SDL_GetError();
    return picture;
  }
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    picture.insert(picture.end(), row, row + surface->w);
  }
  return picture;
}

// Red in the top left quarter of the graphics screen, through a changed palette register.
void paintRedQuarter() {
  pc::video().setPalette(1, 0x04);
  for (int y = 0; y < 175; ++y) {
    for (int x = 0; x < 320; ++x) pc::video().setPixel(x, y, 1);
  }
}

// Runs `child` in a forked process with stdout going to a file; gives its exit status
// and what it printed.
struct ChildResult {
  int status = -1;
  std::string output;
};
template <typename F>
ChildResult runChild(F child) {
  char path[] = "/tmp/window_module_testXXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, STDOUT_FILENO);
    child();
    _exit(99);  // the child must end through the host
  }
  ChildResult result;
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  result.output = text.str();
  close(fd);
  unlink(path);
  return result;
}

class WindowModule : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", GetParam(), 1);
    pc::MachineConfig config;
    config.initialMode = pc::kModeGraphics;
    pc::powerOn(config);
  }
};

TEST_P(WindowModule, SharesTheExecutablesDevices) {
  pc::Host* host = createHost();
  ASSERT_NE(host, nullptr);
  pc::setHost(host);

  // Keys arrive in this executable's keyboard, once each.
  push(keyDown(SDL_SCANCODE_F5, KMOD_NONE));
  push(keyDown(SDL_SCANCODE_X, KMOD_LALT));
  push(window_test::textInput("x"));
  push(keyDown(SDL_SCANCODE_C, KMOD_LCTRL));
  EXPECT_EQ(pc::keyboard().read(), (pc::KeyPress{0x3F00, false}));
  EXPECT_EQ(pc::keyboard().read(), (pc::KeyPress{0x2D00, false}));
  EXPECT_FALSE(pc::keyboard().waiting());
  EXPECT_TRUE(pc::keyboard().takeBreak());

  // The mouse maps by this executable's video mode: pixels in graphics, cells in text.
  push(motion(320, 240));
  pc::mouse().buttons();
  EXPECT_EQ(pc::mouse().x(), 320);
  EXPECT_EQ(pc::mouse().y(), 175);
  pc::video().setMode(pc::kModeColourText);
  push(motion(320, 240));
  pc::mouse().buttons();
  EXPECT_EQ(pc::mouse().x(), 40);
  EXPECT_EQ(pc::mouse().y(), 12);

  pc::setHost(nullptr);
  delete host;
}

TEST_P(WindowModule, ShowsTheScreenScaledWithThePointerOnTop) {
  pc::Host* host = createHost();
  ASSERT_NE(host, nullptr);
  pc::setHost(host);
  // Red in the top left quarter, white bottom right.
  paintRedQuarter();
  for (int y = 175; y < 350; ++y) {
    for (int x = 320; x < 640; ++x) pc::video().setPixel(x, y, 15);
  }
  host->present();
  // The window is 640x480 here (a whole multiple of it in general).
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
  ASSERT_EQ(w * 3, h * 4);
  expectColour(windowPixel(w / 4, h / 4), {170, 0, 0}, "top left");
  expectColour(windowPixel(w * 3 / 4, h * 3 / 4), {255, 255, 255}, "bottom right");
  expectColour(windowPixel(w * 3 / 4, h / 4), {0, 0, 0}, "top right");

  // The pointer (white arrow with a black outline) is drawn over it, never into video
  // memory.
  pc::mouse().show();
  pc::mouse().moveTo(100, 100);
  host->idle();
  host->present();
  expectColour(windowPixel(101 * w / 640 + 1, 104 * h / 350), {255, 255, 255}, "pointer");
  EXPECT_EQ(pc::video().pixel(101, 104), 1);
  pc::mouse().hide();
  host->present();
  expectColour(windowPixel(101 * w / 640 + 1, 104 * h / 350), {170, 0, 0}, "pointer gone");

  // After a child program the screen comes back in full, and what was typed at the
  // window meanwhile is not the program's.
  host->suspend();
  push(keyDown(SDL_SCANCODE_RETURN, KMOD_NONE));
  host->resume();
  EXPECT_FALSE(pc::keyboard().waiting());
  expectColour(windowPixel(w / 4, h / 4), {170, 0, 0}, "after resume");

  pc::setHost(nullptr);
  delete host;
}

TEST_P(WindowModule, TheTextPointerShowsOnceTheMouseWasInTheWindow) {
  pc::video().setMode(pc::kModeColourText);
  pc::video().setCell(0, 0, pc::Cell{' ', 0x17});  // blue, the pointer's cell inverts it
  pc::Host* host = createHost();
  ASSERT_NE(host, nullptr);
  pc::setHost(host);
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
  pc::mouse().show();
  host->present();
  expectColour(windowPixel(4 * w / 640, 7 * h / 350), {0, 0, 170}, "no pointer yet");
  push(motion(2, 2));
  pc::mouse().buttons();
  host->present();
  const SDL_Color shown = windowPixel(4 * w / 640, 7 * h / 350);
  EXPECT_FALSE(shown.r == 0 && shown.g == 0 && shown.b == 170) << "no pointer after the mouse came";

  pc::setHost(nullptr);
  delete host;
}

TEST_P(WindowModule, TextCursorAndBlinkingCellsBlink) {
  pc::video().setMode(pc::kModeColourText);
  pc::video().setCell(0, 0, pc::Cell{' ', 0x07});   // the cursor's cell
  pc::video().setCell(1, 0, pc::Cell{0xDB, 0x8F});  // a blinking white block
  pc::video().setCell(2, 0, pc::Cell{0xDB, 0x0F});  // a steady one
  pc::video().setCursor(0, 0);
  pc::Host* host = createHost();
  ASSERT_NE(host, nullptr);
  pc::setHost(host);
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
  // Window points inside the cursor's scan lines (11 and 12 of 14), the blinking block
  // and the steady one.
  int cursorY = static_cast<int>(11.5 * h / 350);
  auto sample = [&](int column) { return windowPixel((column * 8 + 4) * w / 640, cursorY); };
  bool cursorOn = false, cursorOff = false, blockOn = false, blockOff = false;
  bool steadyAlways = true;
  uint64_t start = SDL_GetTicks64();
  while (SDL_GetTicks64() - start < 2000 && !(cursorOn && cursorOff && blockOn && blockOff)) {
    pc::keyboard().waiting();  // the program polls; the host presents the blink
    bool cursor = sample(0).r > 100, block = sample(1).r > 200;
    (cursor ? cursorOn : cursorOff) = true;
    (block ? blockOn : blockOff) = true;
    steadyAlways = steadyAlways && sample(2).r > 200;
  }
  EXPECT_TRUE(cursorOn && cursorOff) << "cursor on " << cursorOn << " off " << cursorOff;
  EXPECT_TRUE(blockOn && blockOff) << "block on " << blockOn << " off " << blockOff;
  EXPECT_TRUE(steadyAlways);

  // With bright backgrounds bit 7 is a background bit: nothing blinks but the cursor.
  pc::video().setBrightBackground(true);
  pc::video().setCursorVisible(false);
  pc::video().setCell(1, 0, pc::Cell{0xDB, 0x8F});
  host->present();
  // Nothing is due, so a poll waits for an event: one comes every 50 ms for a second.
  bool blockSteady = true;
  for (int i = 0; i < 20; ++i) {
    SDL_Delay(50);
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    push(wake);
    pc::keyboard().waiting();
    blockSteady = blockSteady && sample(1).r > 200;
    EXPECT_LT(sample(0).r, 100) << "hidden cursor shows";
  }
  EXPECT_TRUE(blockSteady);
  pc::setHost(nullptr);
  delete host;
}

TEST_P(WindowModule, EndingPrintsTheTextScreenDownToTheCursorThenTheMessage) {
  ChildResult text = runChild([] {
    pc::Host* host = createHost();
    if (!host) _exit(98);
    pc::setHost(host);
    pc::video().setMode(pc::kModeColourText);
    for (char c : std::string("Thanks for listening.\r\n\x82t\xE9\r\n")) {
      pc::video().teletype(static_cast<uint8_t>(c), 7);
    }
    host->endProgram(3, "bye\n");
  });
  EXPECT_EQ(text.status, 3);
  EXPECT_EQ(text.output, "Thanks for listening.\n\xC3\xA9t\xCE\x98\nbye\n");

  ChildResult graphics = runChild([] {
    pc::Host* host = createHost();
    if (!host) _exit(98);
    pc::setHost(host);
    host->endProgram(255, "Error 02 occurred\n");
  });
  EXPECT_EQ(graphics.status, 255);
  EXPECT_EQ(graphics.output, "Error 02 occurred\n");
}

TEST_P(WindowModule, ChildProgramsRunInsideTheWindowAndTheScreenComesBack) {
  pc::Host* host = createHost();
  ASSERT_NE(host, nullptr);
  pc::setHost(host);
  paintRedQuarter();
  host->present();
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);

  int exitCode = -1;
  EXPECT_EQ(host->childRunner().run({"/bin/sh", "-c", "printf 'Playing\\n'"}, exitCode), 0);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(SDL_GetWindowFlags(SDL_GetWindowFromID(1)) & SDL_WINDOW_SHOWN);
  EXPECT_TRUE(pc::video().graphics());
  EXPECT_EQ(pc::video().pixel(0, 0), 1);
  expectColour(windowPixel(w / 4, h / 4), {170, 0, 0}, "after the child");
  EXPECT_EQ(host->childRunner().run({"/nonexistent/player"}, exitCode), ENOENT);
  pc::setHost(nullptr);
  delete host;
}

// Closing the window, on the program or while a child runs (the child is ended first):
// a program that names a close notice ends with it and 0, any other as a hang-up.
TEST_P(WindowModule, ClosingTheWindowEndsTheProgram) {
  struct Case {
    const char* name;
    const pc::ProgramInfo* info;
    bool child;
    int status;
    std::string output;
  };
  const Case cases[] = {
      {"no notice, idle", &kInfo, false, 129, ""},
      {"no notice, child", &kInfo, true, 129, ""},
      {"notice, idle", &kNoticeInfo, false, 0, "Goodbye.\n"},
      {"notice, child", &kNoticeInfo, true, 0, "Goodbye.\n"},
  };
  for (const Case& c : cases) {
    ChildResult closed = runChild([&c] {
      pc::Host* host = createHost(*c.info);
      if (!host) _exit(98);
      pc::setHost(host);
      SDL_Event close{};
      close.type = SDL_WINDOWEVENT;
      close.window.event = SDL_WINDOWEVENT_CLOSE;
      close.window.windowID = 1;
      SDL_PushEvent(&close);
      if (c.child) {
        int code = 0;
        host->childRunner().run({"/bin/sh", "-c", "exec sleep 60"}, code);
      } else {
        pc::keyboard().read();
      }
      _exit(97);
    });
    EXPECT_EQ(closed.status, c.status) << c.name;
    EXPECT_EQ(closed.output, c.output) << c.name;
  }
}

// Redraws from the damage alone leave the picture a full redraw gives, over a script of
// screens: text with blinking cells, the cursor moving and blinking, the pointer moving,
// a palette change, graphics rows redrawn under the pointer, and back to text.
TEST_P(WindowModule, DamageOnlyRedrawsEqualAFullRedraw) {
  using Host = pc::window::WindowHost;
  pc::Video& v = pc::video();
  v.setMode(pc::kModeColourText);
  pc::Host* host = createHost();
  ASSERT_NE(host, nullptr);
  pc::setHost(host);
  // Both blink phases stay put for at least `ms` from now.
  auto phasesHold = [](uint64_t ms) {
    uint64_t t = SDL_GetTicks64();
    return t % Host::kCursorBlinkMs + ms < Host::kCursorBlinkMs &&
           t % Host::kCharBlinkMs + ms < Host::kCharBlinkMs;
  };
  auto compare = [&](const std::string& step) {
    while (!phasesHold(60)) SDL_Delay(1);
    host->present();
    std::vector<uint32_t> damageOnly = windowPicture();
    v.markAll();
    host->present();
    std::vector<uint32_t> full = windowPicture();
    ASSERT_EQ(damageOnly.size(), full.size()) << step;
    size_t differ = 0;
    for (size_t i = 0; i < full.size(); ++i) differ += damageOnly[i] != full[i];
    EXPECT_EQ(differ, 0u) << step << ": pixels that differ";
  };
  // A blink phase change presented on its own, then compared.
  auto blink = [&](const std::string& step) {
    while (phasesHold(5)) SDL_Delay(1);
    SDL_Delay(6);
    compare(step);
  };

  for (int row = 0; row < pc::Video::kRows; ++row) {
    for (int column = 0; column < pc::Video::kColumns; ++column) {
      auto attr = static_cast<uint8_t>((row * 7 + column) & 0x7F);
      if (row % 6 == 2 && column % 9 == 0) attr |= 0x80;  // some blink
      v.setCell(column, row, pc::Cell{static_cast<uint8_t>('A' + (row + column) % 50), attr});
    }
  }
  v.setCursor(10, 5);
  compare("text screen");
  v.setCell(3, 3, pc::Cell{0xDB, 0x1E});
  v.setCell(79, 20, pc::Cell{'x', 0x8C});
  compare("two cells");
  v.setCursor(70, 24);
  compare("cursor moved");
  blink("cursor and characters blink");
  blink("and back");
  // The pointer shows once the mouse has been in the window.
  SDL_Event in = motion(5, 5);
  push(in);
  pc::mouse().show();
  pc::keyboard().waiting();
  pc::mouse().moveTo(12, 3);
  compare("pointer on a changed row");
  pc::mouse().moveTo(40, 17);
  v.setCell(41, 17, pc::Cell{'P', 0x4F});
  compare("pointer moved, a cell beside it");
  v.setCursorVisible(false);
  compare("cursor hidden");
  v.setBrightBackground(true);
  compare("bright backgrounds");

  v.setMode(pc::kModeGraphics);
  pc::mouse().moveTo(300, 160);
  for (int y = 0; y < pc::Video::kHeight; ++y) {
    for (int x = 0; x < pc::Video::kWidth; x += 3)
      v.setPixel(x, y, static_cast<uint8_t>((x + y) % 16));
  }
  compare("graphics");
  for (int y = 100; y < pc::Video::kHeight; ++y) {
    for (int x = 0; x < pc::Video::kWidth; ++x)
      v.setPixel(x, y, static_cast<uint8_t>((x / 7 + y) % 16));
  }
  compare("lower rows under the pointer");
  pc::mouse().moveTo(20, 330);
  compare("pointer moved");
  v.setPalette(3, 0x3C);
  compare("palette");
  v.setMode(pc::kModeColourText);
  v.setCell(0, 0, pc::Cell{'Z', 0x8F});
  compare("text again");
  pc::setHost(nullptr);
  delete host;
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowModule, ::testing::Values("dummy", "offscreen"));

TEST(WindowModuleWithoutDisplay, GivesNoHost) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(createHost(), nullptr);
  // A display that is not there: SDL would fall back to its offscreen driver.
  setenv("DISPLAY", ":987", 1);
  EXPECT_EQ(createHost(), nullptr);
  unsetenv("DISPLAY");
}

}  // namespace
