#pragma once
// Shared set-up of the installer's behaviour tests: a temporary directory with the
// package files, an archive whose every byte tells its offset apart, the teletype
// stream as the installer wrote it, and runs of the whole installer on the headless host.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/host/headless.h"
#include "tests/support/scratch_dir.h"

namespace installer_test {

inline constexpr uint32_t kArchiveLength = 254512;

// The archive byte at `offset`: a fixed pseudo-random sequence, so that any shifted or
// wrongly sized slice differs from the right one.
uint8_t ArchiveByte(uint32_t offset);
std::string ArchiveBytes(uint32_t length);

void WriteFile(const std::string& name, const std::string& bytes, mode_t mode = 0644);
std::string ReadFile(const std::string& name);
bool Exists(const std::string& name);
mode_t Mode(const std::string& name);       // permission bits
std::vector<std::string> DirectoryNames();  // sorted

// A row of the screen (0-based) as its CP437 bytes.
std::string RowBytes(int row);
// UTF-8 text to CP437 bytes (for expected texts with umlauts).
std::string Cp437(const std::string& utf8);

class InstallerTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // The seven package files, with an archive of `archiveLength` bytes.
  void WritePackage(uint32_t archiveLength = kArchiveLength);
  // Powers the PC on and runs the installer with the script of `host`. Keys pushed
  // after PowerOn() and before Run() are typed ahead.
  void PowerOn(const pc::MachineConfig& config = {});
  pc::RunResult Run();
  // Everything the installer wrote through the teletype, split at line breaks; the
  // text after the last line break (a prompt) is the last element.
  std::vector<std::string> TranscriptLines() const;

  pc::HeadlessHost host;
  std::string transcript;

 private:
  test_support::ScratchDir directory_{"pulsinst"};
  bool poweredOn_ = false;
};

}  // namespace installer_test
