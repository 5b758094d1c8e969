// The song menu in an SDL window under Xvfb: keys and clicks through xdotool, and
// screenshots of the menu, the info window and the credits window saved as PNGs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/menu_e2e/e2e_dir.h"
#include "tests/menu_e2e/tmux_session.h"

namespace menu_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// In a sanitizer build, the X and D-Bus libraries behind SDL keep allocations until the
// process ends, which the leak check would report as the program's exit code.
const std::string kNoSystemLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

bool Have(const std::string& program) {
  int status = 0;
  Shell("command -v " + program + " >/dev/null 2>&1", &status);
  return status == 0;
}

// An X server of its own for the run.
class Xvfb {
 public:
  // The server picks a free display number itself and writes it to the display file.
  Xvfb() {
    // Bounded in time, so that a test killed from outside leaves nothing running for long.
    Shell("timeout 180 Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>" +
          file("display") + " >/dev/null 2>&1 & echo $! > " + file("pid"));
    for (int i = 0; i < 100 && display_.empty(); ++i) {
      std::this_thread::sleep_for(50ms);
      std::ifstream in(file("display"));
      int number = -1;
      if (in >> number) display_ = ":" + std::to_string(number);
    }
    for (int i = 0; i < 100 && !display_.empty() && !ready(); ++i) {
      std::this_thread::sleep_for(50ms);
    }
  }
  ~Xvfb() {
    Shell("kill $(cat " + file("pid") + ") 2>/dev/null; rm -f " + file("pid") + " " +
          file("display"));
  }
  bool ready() const {
    if (display_.empty()) return false;
    int status = 0;
    Shell("DISPLAY=" + display_ + " xdotool getdisplaygeometry >/dev/null 2>&1", &status);
    return status == 0;
  }
  std::string run(const std::string& command, int* status = nullptr) const {
    return Shell("DISPLAY=" + display_ + " " + command, status);
  }
  const std::string& display() const { return display_; }

 private:
  static std::string file(const std::string& what) {
    return "/tmp/menu-e2e-xvfb-" + std::to_string(getpid()) + "." + what;
  }
  std::string display_;
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// The whole window shows the 640x350 screen, scaled.
Geometry WindowGeometry(const Xvfb& x, const std::string& window) {
  Geometry g;
  const std::string out = x.run("xdotool getwindowgeometry --shell " + window);
  auto value = [&](const std::string& key) {
    const size_t at = out.find(key + "=");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + key.size() + 1);
  };
  g.x = value("X");
  g.y = value("Y");
  g.width = value("WIDTH");
  g.height = value("HEIGHT");
  return g;
}

// A screenshot of the window once it has stopped changing (the exploding opening and
// the host's presenting take their time on a busy machine).
std::string Shot(const Xvfb& x, const std::string& window, const std::string& name) {
  fs::create_directories(SHOTS_DIR);
  const std::string path = std::string(SHOTS_DIR) + "/" + name + ".png";
  const std::string previous = path + ".previous.png";
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_for(250ms);
    x.run("import -window " + window + " " + path + " 2>/dev/null");
    int status = 1;
    if (i > 0) Shell("cmp -s " + path + " " + previous, &status);
    if (status == 0) break;
    fs::copy_file(path, previous, fs::copy_options::overwrite_existing);
  }
  fs::remove(previous);
  return path;
}

// The colour of a screen pixel (640x350 coordinates) in a screenshot, as "r,g,b".
std::string PixelAt(const std::string& png, const Geometry& g, int px, int py) {
  const int sx = px * g.width / 640, sy = py * g.height / 350;
  std::string out = Shell("convert " + png + " -format '%[fx:int(255*p{" + std::to_string(sx) +
                          "," + std::to_string(sy) + "}.r)],%[fx:int(255*p{" + std::to_string(sx) +
                          "," + std::to_string(sy) + "}.g)],%[fx:int(255*p{" + std::to_string(sx) +
                          "," + std::to_string(sy) + "}.b)]' info:");
  return out;
}

// How many pixels of the screen's rectangle [left, right) x [top, bottom) (640x350
// coordinates) have exactly the colour `hex` ("#RRGGBB") in a screenshot.
int CountColour(const std::string& png, const Geometry& g, int left, int top, int right, int bottom,
                const std::string& hex) {
  const int x0 = left * g.width / 640, y0 = top * g.height / 350;
  const int x1 = right * g.width / 640, y1 = bottom * g.height / 350;
  const std::string crop = std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + "+" +
                           std::to_string(x0) + "+" + std::to_string(y0);
  return std::atoi(Shell("convert " + png + " -crop " + crop + " +repage -fill black +opaque '" +
                         hex + "' -fill white -opaque '" + hex +
                         "' -format '%[fx:int(mean*w*h+0.5)]' info:")
                       .c_str());
}

// Keys typed at the window through the X server's test extension, as a keyboard types
// them. Keys addressed to a window by its id go as sent events once it has lost the
// focus: the key that starts the player hides the window before its release is sent, so
// the server would never see the release and would repeat the key until the end.
void Keys(const Xvfb& x, const std::string& window, const std::string& keys) {
  x.run("timeout 10 xdotool windowfocus --sync " + window + " key " + keys);
}

TEST(WindowMenu, MenuInfoAndCreditsInAnSdlWindowWithKeysAndClicks) {
  if (!Have("Xvfb") || !Have("xdotool") || !Have("import"))
    GTEST_SKIP() << "no Xvfb/xdotool/import";
  if (!fs::exists(fs::path(SONGPICK_EXE).parent_path() / "libpc_window.so")) {
    GTEST_SKIP() << "no window host module";
  }
  E2eDir dir;
  Shell("python3 " SONG_GENERATOR " " + dir.songs().string());
  Shell("touch -d '1991-12-25 12:00' " + dir.songs().string() + "/*.mod");
  Xvfb x;
  ASSERT_TRUE(x.ready());
  const std::string log = (dir.songs().parent_path() / "menu.out").string();
  x.run("sh -c " +
        Quote("cd " + Quote(dir.songs().string()) + " && PATH=" + dir.bin().string() +
              ":$PATH PC_DISPLAY=window SDL_AUDIODRIVER=dummy " + kNoSystemLeakCheck +
              " timeout 120 " SONGPICK_EXE " >" + log + " 2>&1; echo EXIT=$? >>" + log) +
        " >/dev/null 2>&1 &");
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    std::this_thread::sleep_for(100ms);
    window = x.run("xdotool search --onlyvisible --name . 2>/dev/null | head -1");
    while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
  }
  ASSERT_FALSE(window.empty()) << Shell("cat " + log);
  Geometry g = WindowGeometry(x, window);
  ASSERT_GT(g.width, 0);

  const std::string menu = Shot(x, window, "menu");
  // The desktop shows dark blue in the enhanced look; the first slot highlighted (white).
  EXPECT_EQ(PixelAt(menu, g, 4, 4), "0,0,85");
  EXPECT_EQ(PixelAt(menu, g, 19 * 8 + 100, 5 * 14 + 1), "255,255,255");

  Keys(x, window, "Return");
  const std::string info = Shot(x, window, "info");
  EXPECT_EQ(PixelAt(info, g, 54 * 8 + 4, 14 * 14 + 7), "170,0,0");  // the red interior
  Keys(x, window, "space");
  for (int i = 0; i < 50 && dir.playerRuns().empty(); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_EQ(dir.playerRuns().size(), 1u);
  std::this_thread::sleep_for(1500ms);

  // Click the Info button (cells 27-36, rows 15-17); the window was hidden while the
  // player ran and may be back elsewhere.
  g = WindowGeometry(x, window);
  const int cx = g.x + (32 * 8 + 4) * g.width / 640, cy = g.y + (16 * 14 + 7) * g.height / 350;
  x.run("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) +
        " sleep 0.2 mousedown 1 sleep 0.2 mouseup 1");
  const std::string credits = Shot(x, window, "credits");
  EXPECT_EQ(PixelAt(credits, g, 52 * 8 + 4, 13 * 14 + 7), "170,0,0");
  // Opened in full: the frame's top left corner (cell 21, 11) is white and the notice's
  // two lines (rows 12-13) are written in yellow; the growing box has neither.
  EXPECT_GT(CountColour(credits, g, 21 * 8, 11 * 14, 22 * 8, 12 * 14, "#FFFFFF"), 0);
  EXPECT_GT(CountColour(credits, g, 23 * 8, 12 * 14, 58 * 8, 14 * 14, "#FFFF55"), 100);
  Keys(x, window, "Escape");
  std::this_thread::sleep_for(500ms);
  Keys(x, window, "Tab Return");
  for (int i = 0; i < 50 && Shell("cat " + log).find("EXIT=") == std::string::npos; ++i) {
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_NE(Shell("cat " + log).find("EXIT=0"), std::string::npos) << Shell("cat " + log);
}

}  // namespace
}  // namespace menu_e2e
