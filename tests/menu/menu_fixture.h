#pragma once
// Shared set-up of the menu's behaviour tests: a temporary song directory, a recording
// player on the PATH, the display classes, and reading the screen back as the kit drew
// it (also in the graphics mode).

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "menu/edition.h"
#include "pc/host/headless.h"
#include "pc/machine.h"
#include "tests/support/player_dir.h"

// Test suites carry the edition in their name, so both test programs can be listed
// side by side.
#define MENU_CAT2(a, b) a##b
#define MENU_CAT(a, b) MENU_CAT2(a, b)
#define MENU_TEST(suite, name) TEST(MENU_CAT(suite, MENU_EDITION), name)

namespace menu_test {

inline constexpr uint16_t kEnter = 13, kTab = 9, kEsc = 27, kSpace = 32;
inline constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
inline constexpr uint16_t kHome = 0x4700, kEnd = 0x4F00, kF1 = 0x3B00;

enum class Display { Enhanced, ColourText, Mono };
const char* DisplayName(Display display);
pc::MachineConfig ConfigFor(Display display);
inline const Display kAllDisplays[] = {Display::Enhanced, Display::ColourText, Display::Mono};

// A temporary directory as the current directory, with a recording PULS first on the
// PATH; everything is put back on destruction.
class SongDir : public test_support::PlayerDir {
 public:
  SongDir();
  ~SongDir();
  SongDir(const SongDir&) = delete;
  SongDir& operator=(const SongDir&) = delete;

  const std::filesystem::path& path() const { return songs_; }
  // Writes a file; `stamp` (local time) sets its date of last change when given.
  void write(const std::string& name, const std::string& bytes, const std::tm* stamp = nullptr);
  // Writes a file of `size` bytes (sparse after `bytes`) dated `stamp`.
  void writeSized(const std::string& name, const std::string& bytes, uintmax_t size,
                  const std::tm& stamp);
  // Songs SONG001.MOD ... with titles "Title NNN", in that directory order.
  void writeSongs(int count);
  // The song file names in the directory's own order, as the catalogue sees them.
  std::vector<std::string> directoryOrder() const;

 private:
  std::filesystem::path songs_;
  std::filesystem::path previousDirectory_;
  std::string previousPath_;
  bool hadComspec_ = false;
  std::string previousComspec_;
};

// The screen as the kit last drew it, 0-based absolute cells.
uint8_t Ch(int column, int row);
uint8_t Attr(int column, int row);
std::string Text(int column, int row, int length);  // raw bytes
// Every cell's character and attribute, to compare whole screens.
std::vector<uint16_t> Screen();

// The pointer position of a cell's middle for a display class (pixels in graphics).
int MouseX(Display display, int column);
int MouseY(Display display, int row);
// Whether the cell shows exchanged colours (the list's highlight) over a blank part.
bool Exchanged(Display display, int column, int row);
// Every pixel, to compare whole graphics screens.
std::vector<uint8_t> Pixels();

// Runs the whole program on the host.
pc::RunResult RunMenu(pc::HeadlessHost& host, Display display);

}  // namespace menu_test
