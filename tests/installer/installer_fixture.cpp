/*
 * Plants the package files, drives the installer on the headless PC and reads back what it left in
 * files, on the screen and on the teletype. File helpers take names relative to the current
 * directory. A test writes its files, scripts keys on `host` and calls Run, which powers the
 * machine on unless PowerOn was called since the last run. During the run the teletype bytes are
 * appended to `transcript`, which TranscriptLines then splits.
 */
#include "installer_fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "installer/dialogue.h"
#include "pc/cp437.h"
#include "pc/video.h"

namespace installer_test {

uint8_t ArchiveByte(uint32_t offset) {
  // The product wraps modulo 2^32. Offset 1 gives x = 0x9E3779B1, so the byte is 0x9E ^ 0xEF ^
  // 0x01 = 0x70.
  uint32_t x = offset * 2654435761u;
  return static_cast<uint8_t>((x >> 24) ^ (x >> 11) ^ offset);
}

std::string ArchiveBytes(uint32_t length) {
  std::string bytes(length, '\0');
  for (uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(ArchiveByte(i));
  return bytes;
}

void WriteFile(const std::string& name, const std::string& bytes, mode_t mode) {
  {
    // The block closes the stream before the mode is set. The chmod is needed because the umask
    // limits a new file's mode and an existing file keeps its own.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  ::chmod(name.c_str(), mode);
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool Exists(const std::string& name) {
  struct stat facts;
  // lstat looks at the entry itself, so a dangling symbolic link counts as existing.
  return ::lstat(name.c_str(), &facts) == 0;
}

mode_t Mode(const std::string& name) {
  struct stat facts;
  if (::stat(name.c_str(), &facts) != 0) return 0;
  return facts.st_mode & 07777;
}

std::vector<std::string> DirectoryNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string RowBytes(int row) {
  std::string bytes;
  for (int column = 0; column < pc::Video::kColumns; ++column) {
    bytes += static_cast<char>(pc::video().cell(column, row).ch);
  }
  return bytes;
}

std::string Cp437(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = utf8[i];
    char32_t ch = lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The shift keeps the lead byte's payload bits: for ü (C3 BC) 0xC3 & 0x1F = 3, then 3 << 6 |
    // 0x3C = 0xFC.
    if (extra) ch = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) ch = (ch << 6) | (utf8[i + k] & 0x3F);
    i += 1 + extra;
    out += static_cast<char>(pc::unicodeToCp437(ch));
  }
  return out;
}

void InstallerTest::TearDown() { pc::video().setTeletypeTap(nullptr, nullptr); }

void InstallerTest::WritePackage(uint32_t archiveLength) {
  WriteFile("puls.dat", ArchiveBytes(archiveLength));
  for (const char* name :
       {"pulsinst.exe", "readme", "liesmich", "neuerung.txt", "demo.bat", "unveiled.mod"}) {
    WriteFile(name, name);
  }
}

void InstallerTest::PowerOn(const pc::MachineConfig& config) {
  host.powerOn(config);
  poweredOn_ = true;
}

pc::RunResult InstallerTest::Run() {
  if (!poweredOn_) PowerOn();
  pc::video().setTeletypeTap(
      [](uint8_t ch, void* context) {
        *static_cast<std::string*>(context) += static_cast<char>(ch);
      },
      &transcript);
  pc::RunResult result = host.run([] { RunInstaller(); }, false);
  // The next Run powers on afresh, while `transcript` keeps growing across runs.
  poweredOn_ = false;
  pc::video().setTeletypeTap(nullptr, nullptr);
  return result;
}

std::vector<std::string> InstallerTest::TranscriptLines() const {
  std::vector<std::string> lines;
  size_t begin = 0;
  for (size_t end; (end = transcript.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(transcript.substr(begin, end - begin));
  }
  lines.push_back(transcript.substr(begin));
  return lines;
}

}  // namespace installer_test
