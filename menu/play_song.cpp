// Song info and playing: the chosen song's name, title, size and date in the
// "MOD File Info" window, then the player run through the command interpreter.

#include "menu/play_song.h"

#include <array>
#include <cstdint>
#include <string>

#include "kit/kit.h"
#include "menu/edition.h"
#include "menu/error_stop.h"
#include "menu/frame_styles.h"
#include "menu/key_or_click.h"
#include "menu/program_data.h"
#include "pc/dos/dos.h"
#include "pc/video.h"

namespace menu {

namespace {

// Where a failure stops the program, shown in the error stop's address.
constexpr uint16_t kPlaySegment = 0x0A12;
enum : uint16_t {
  kAtOpen = 0x0041,
  kAtSeek = 0x0067,
  kAtRead = 0x0082,
  kAtClose = 0x009C,
  kAtExec = 0x0215,
};

constexpr int kTitleBytes = 20;

// The colours of each edition.
constexpr Int kFrameColour = kEnhancedEdition ? 75 : 139;
constexpr Int kInteriorColour = kEnhancedEdition ? 75 : 138;
constexpr Int kLabelColour = kEnhancedEdition ? 79 : 138;
constexpr Int kValueColour = kEnhancedEdition ? 64 : 128;

void Stop(int error, uint16_t offset) { ErrorStop(error, kPlaySegment, offset); }

// The first 20 bytes of the song file; bytes past its end are NUL. A file that has gone
// since the catalogue was built leaves 20 blanks: reading a song never creates one.
std::string ReadSongTitle(const std::string& fileName) {
  std::string title(kTitleBytes, ' ');
  pc::Dos& dos = pc::dos();
  int file = -1;
  int error = dos.open(fileName, pc::kOpenRead, file);
  if (error == pc::kDosFileNotFound || error == pc::kDosPathNotFound) return title;
  if (error != pc::kDosOk) Stop(error, kAtOpen);

  uint32_t position = 0;
  error = dos.seek(file, 0, pc::kSeekStart, position);
  if (error != pc::kDosOk) Stop(error, kAtSeek);
  std::array<char, kTitleBytes> bytes{};
  uint16_t done = 0;
  error = dos.read(file, bytes.data(), kTitleBytes, done);
  if (error != pc::kDosOk) Stop(error, kAtRead);
  error = dos.close(file);
  if (error != pc::kDosOk) Stop(error, kAtClose);

  title.assign(bytes.data(), kTitleBytes);
  for (int i = done; i < kTitleBytes; ++i) title[i] = '\0';
  return title;
}

// A number as the window shows it: a blank (or the minus sign), then the digits.
std::string NumberText(int64_t value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value);
}

void Label(Int column, Int row, std::string text) {
  Int handle = 2;
  Int attribute = kLabelColour;
  kit::WindowPrint(handle, column, row, attribute, text);
}

void Value(Int column, Int row, std::string text) {
  Int handle = 2;
  Int attribute = kValueColour;
  kit::WindowPrintRaw(handle, column, row, attribute, text);
}

void ShowSongInfo(const std::string& baseName, const std::string& title, kit::Long size, Int day,
                  Int month, Int year) {
  DefineRibbedFrame();

  Int windowLeft = 14, windowTop = 6, windowRight = 66, windowBottom = 16;
  Int windowStyle = enhanced == 1 ? 154 : 146;
  Int frameColour = kFrameColour;
  std::string noTitle;
  Int handle = 2;
  kit::OpenWindow(windowLeft, windowTop, windowRight, windowBottom, windowStyle, frameColour,
                  noTitle, saveBuffer, handle);

  handle = 2;
  Int position = 1;
  Int titleColour = 176;
  std::string windowTitle = "MOD File Info";
  kit::WindowTitle(handle, position, titleColour, windowTitle);

  handle = 2;
  Int interior = kInteriorColour;
  kit::WindowColor(handle, interior);
  handle = 2;
  kit::ClearWindow(handle);

  Label(1, 1, "MOD Name      :");
  Label(1, 3, "MOD Title     :");
  Label(1, 5, "MOD File Specs   \xAE" + std::string(30, '\xC4') + "\xAF");
  Label(2, 6, "MOD File Size:");
  Label(2, 7, "MOD File Date:");

  Value(18, 1, baseName + ".MOD");
  Value(18, 3, title);
  // DOS sizes are unsigned. Up to seven digits "Bytes" stands at column 26; a longer
  // size, which reaches that column, is shown whole, with "Bytes" one blank after it.
  const std::string sizeText = NumberText(static_cast<uint32_t>(size));
  Value(18, 6, sizeText);
  const auto sizeEnd = static_cast<Int>(18 + sizeText.size());  // the column after it
  Value(sizeEnd <= 26 ? 26 : static_cast<Int>(sizeEnd + 1), 6, "Bytes");
  // The date pieces follow one another: month, "/", day, "/", year.
  Int column = 18;
  for (const std::string& piece :
       {NumberText(month), std::string("/"), NumberText(day), std::string("/"), NumberText(year)}) {
    Value(column, 7, piece);
    column = static_cast<Int>(column + piece.size());
  }
}

// "PULS " + base name as one command of a new command interpreter; the DOS layer quotes
// what the interpreter would act on, so the name runs nothing of its own.
void RunPlayer(const std::string& baseName) {
  pc::Dos& dos = pc::dos();
  std::string program = dos.environment("COMSPEC");
  if (program.empty()) program = "\\COMMAND.COM";
  std::string tail = "/C PULS " + baseName;
  int mode = pc::video().mode();
  int exitCode = 0;
  int error = dos.exec(program, tail, exitCode);
  if (error != pc::kDosOk) Stop(error, kAtExec);
  // The player may have left the screen in any state: the display's mode again, which
  // clears it; the main loop repaints.
  pc::video().setMode(mode);
}

}  // namespace

void NextToken(std::string& text, std::string& delimiters, std::string& token) {
  token.clear();
  if (text.empty()) return;
  const size_t length = text.size();
  auto isDelimiter = [&](char ch) { return delimiters.find(ch) != std::string::npos; };
  // 0-based here: `length` stands for "none found".
  size_t i = 0;
  while (i < length && isDelimiter(text[i])) ++i;
  size_t j = i;
  while (j < length && !isDelimiter(text[j])) ++j;
  size_t k = j;
  while (k < length && isDelimiter(text[k])) ++k;
  if (i >= length) {
    text.clear();
    return;
  }
  if (j >= length) {
    token = text.substr(i);
    text.clear();
    return;
  }
  token = text.substr(i, j - i);
  if (k >= length) {
    text.clear();
  } else {
    text = text.substr(k);
  }
}

void PlaySong(std::string& entry) {
  std::string dot = ".";
  std::string baseName;
  NextToken(entry, dot, baseName);
  const std::string fileName = baseName + ".mod";

  // The file is read and closed before anything is drawn.
  const std::string title = ReadSongTitle(fileName);

  // What FileStamp does not reach stays 0.
  std::string stampName = fileName;
  Int attribute = 0, day = 0, month = 0, year = 0, status = 0;
  kit::Long size = 0;
  kit::FileStamp(stampName, attribute, size, day, month, year, status);

  ShowSongInfo(baseName, title, size, day, month, year);
  WaitKeyOrClick();
  Int handle = 2;
  kit::CloseWindow(handle, saveBuffer);

  RunPlayer(baseName);
}

}  // namespace menu
