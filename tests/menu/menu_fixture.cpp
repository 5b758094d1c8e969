/*
 * Gives the menu tests a song directory, a simulated machine and ways to read the screen back. A
 * SongDir redirects the current directory, PATH and COMSPEC for as long as it lives, so it must
 * exist before RunMenu starts the menu. That state belongs to the whole process, and each object
 * puts back what it found. RunMenu powers up the host for a display class and runs the menu on the
 * input queued beforehand. The readers take 0-based cells from the current video state, so they
 * work inside queued steps and after the run.
 */
#include "tests/menu/menu_fixture.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kit/draw.h"
#include "menu/startup.h"
#include "pc/video.h"

namespace menu_test {

namespace fs = std::filesystem;

const char* DisplayName(Display display) {
  switch (display) {
    case Display::Enhanced: return "enhanced";
    case Display::ColourText: return "colour text";
    case Display::Mono: return "monochrome";
  }
  // Reached only for a value that is none of the enumerators.
  return "?";
}

// Enhanced starts in colour text too; the adapter and display type set it apart from ColourText,
// not the initial mode.
pc::MachineConfig ConfigFor(Display display) {
  pc::MachineConfig config;
  switch (display) {
    case Display::Enhanced:
      config.adapter = pc::kAdapterVga;
      config.display = pc::kDisplayAnalogColour;
      config.initialMode = pc::kModeColourText;
      break;
    case Display::ColourText:
      config.adapter = pc::kAdapterEga;
      config.display = pc::kDisplayEnhancedColour;
      config.initialMode = pc::kModeColourText;
      break;
    case Display::Mono:
      config.adapter = pc::kAdapterVga;
      config.display = pc::kDisplayAnalogMono;
      config.initialMode = pc::kModeMonoText;
      break;
  }
  config.mousePresent = true;
  return config;
}

// PlayerDir is constructed first, so songs() can already be called in the initialiser.
SongDir::SongDir() : PlayerDir("menu-test"), songs_(songs()) {
  previousDirectory_ = fs::current_path();
  fs::current_path(songs_);
  previousPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The test's bin directory goes in front, so a program there is found before one of the same
  // name elsewhere.
  setenv("PATH", (bin().string() + ":" + previousPath_).c_str(), 1);
  if (const char* comspec = std::getenv("COMSPEC")) {
    // Kept apart from the value, so that the destructor can tell an unset variable from an empty
    // one.
    hadComspec_ = true;
    previousComspec_ = comspec;
  }
  unsetenv("COMSPEC");
}

SongDir::~SongDir() {
  // Runs before the base class's destructor, so the process has left the song directory by the
  // time PlayerDir is torn down.
  fs::current_path(previousDirectory_);
  setenv("PATH", previousPath_.c_str(), 1);
  if (hadComspec_) setenv("COMSPEC", previousComspec_.c_str(), 1);
  else unsetenv("COMSPEC");
}

void SongDir::write(const std::string& name, const std::string& bytes, const std::tm* stamp) {
  const fs::path file = songs_ / name;
  {
    // The inner block closes the stream before the date is set; a later flush would stamp the file
    // with the current time.
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  if (stamp) {
    std::tm local = *stamp;
    // Lets mktime work out whether summer time applies on that date. It also normalises its
    // argument, hence the copy.
    local.tm_isdst = -1;
    const auto seconds = std::chrono::seconds(std::mktime(&local));
    const auto when =
        std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::seconds>(seconds));
    fs::last_write_time(file, when);
  }
}

void SongDir::writeSized(const std::string& name, const std::string& bytes, uintmax_t size,
                         const std::tm& stamp) {
  write(name, bytes);
  // Cuts the file or extends it with zero bytes: 100 bytes sized to 5000 gain 4900 zeros.
  fs::resize_file(songs_ / name, size);
  // Opening the file for writing truncates it to the length of bytes again, so the size has to be
  // set once more afterwards.
  write(name, bytes, &stamp);  // the bytes again, and the date
  fs::resize_file(songs_ / name, size);
  std::tm local = stamp;
  local.tm_isdst = -1;
  const auto seconds = std::chrono::seconds(std::mktime(&local));
  // Must come last, because changing the length updates the modification time.
  fs::last_write_time(songs_ / name, std::chrono::file_clock::from_sys(
                                         std::chrono::sys_time<std::chrono::seconds>(seconds)));
}

void SongDir::writeSongs(int count) {
  for (int n = 1; n <= count; ++n) {
    char name[32], title[32];
    std::snprintf(name, sizeof name, "SONG%03d.MOD", n);
    std::snprintf(title, sizeof title, "Title %03d", n);
    // A nine-character title and 40 NULs make a 49-byte file, enough to cover a 20-byte title
    // field.
    write(name, std::string(title) + std::string(40, '\0'));
  }
}

std::vector<std::string> SongDir::directoryOrder() const {
  std::vector<std::string> names;
  DIR* dir = opendir(songs_.c_str());
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Compares the ending without regard to case, and the length test leaves out a file named just
    // ".mod". The order is whatever readdir gives, unsorted.
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".mod") == 0) {
      names.push_back(name);
    }
  }
  closedir(dir);
  return names;
}

uint8_t Ch(int column, int row) { return kit::CellAt(column, row).ch; }
uint8_t Attr(int column, int row) { return kit::CellAt(column, row).attribute; }

std::string Text(int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(Ch(column + i, row));
  return text;
}

std::vector<uint16_t> Screen() {
  std::vector<uint16_t> cells;
  for (int row = 0; row < pc::Video::kRows; ++row) {
    for (int column = 0; column < pc::Video::kColumns; ++column) {
      // Character in the low byte, attribute in the high byte: a blank in attribute 7 becomes
      // 0x0720.
      cells.push_back(static_cast<uint16_t>(Ch(column, row) | Attr(column, row) << 8));
    }
  }
  return cells;
}

int MouseX(Display display, int column) {
  // In graphics the mouse counts pixels, so this aims at the middle of an 8 x 14 cell: column 20
  // gives x 164, and row 7 gives y 105 below. In text it counts cells.
  return display == Display::Enhanced ? column * 8 + 4 : column;
}
int MouseY(Display display, int row) { return display == Display::Enhanced ? row * 14 + 7 : row; }

bool Exchanged(Display display, int column, int row) {
  // Samples one pixel in the middle of the cell and expects colour 15; text displays must have
  // attribute 0xF0 exactly.
  if (display == Display::Enhanced) return pc::video().pixel(column * 8 + 4, row * 14 + 7) == 15;
  return Attr(column, row) == 0xF0;
}

std::vector<uint8_t> Pixels() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < pc::Video::kHeight; ++y) {
    for (int x = 0; x < pc::Video::kWidth; ++x) pixels.push_back(pc::video().pixel(x, y));
  }
  return pixels;
}

pc::RunResult RunMenu(pc::HeadlessHost& host, Display display) {
  host.powerOn(ConfigFor(display));
  return host.run([] { menu::SongpickMain(); }, false);
}

}  // namespace menu_test
