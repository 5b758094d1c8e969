// puls --render: the WAV file holds exactly what libxmp renders with the same rate and
// separation, its header says so to sox, and a render that cannot write leaves nothing.

#include "player/render.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/wav_header.h"
#include "tests/player/libxmp_rendering.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string mod(const std::string& name) { return std::string(TEST_MODS) + "/" + name; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes the little-endian 16-bit samples behind the WAV header. Input no longer than the header
// gives no samples, and an odd last byte is dropped.
std::vector<int16_t> samplesAfterHeader(const std::string& bytes) {
  std::vector<int16_t> samples;
  for (size_t i = player::kWavHeaderBytes; i + 1 < bytes.size(); i += 2) {
    // Both bytes go through uint8_t because a negative low byte would sign-extend and swamp the
    // high one in the OR: 0x90 0x12 must become 0x1290, not 0xFF90.
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                           static_cast<uint8_t>(bytes[i + 1]) << 8));
  }
  return samples;
}

// What a command prints on its standard output.
std::string output(const std::string& command) {
  // A command that cannot run, such as a sox that is not installed, yields no text rather than an
  // error here; the caller's comparison then fails.
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

std::vector<std::string> entries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename());
  return names;
}

// Renders each song through renderSong and again through libxmpRendering with the same parameters,
// then compares the whole vectors, so a missing tail fails as well as a wrong sample.
TEST(Render, TheFileIsLibxmpsRenderingSampleForSample) {
  struct Case {
    const char* song;
    int rate, separation;
    int amplification;  // libxmp's factor: 1 up to four channels, 0 above
  };
  const Case cases[] = {{"four.mod", 44100, 70, 1},   {"six.mod", 22050, 30, 0},
                        {"short.mod", 48000, 100, 1}, {"short.mod", 8000, 0, 1},
                        {"tiny.s3m", 44100, 70, 1},   {"thirty2.mod", 44100, 70, 0}};
  // One directory serves all the cases, so from the second on the render has to replace the
  // out.wav of the case before.
  test_support::ScratchDir dir("puls-render");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.song) + " " + std::to_string(c.rate));
    player::Decoder decoder;
    ASSERT_EQ(decoder.loadFile(mod(c.song)), "");
    player::RenderJob job{"out.wav", c.rate, c.separation, false};
    ASSERT_EQ(player::renderSong(decoder, job), "");
    std::vector<int16_t> expected =
        test_support::libxmpRendering(mod(c.song), {c.rate, c.separation, {}, c.amplification});
    std::string bytes = readFile("out.wav");
    EXPECT_TRUE(samplesAfterHeader(bytes) == expected);
    // The header as sox reads it.
    EXPECT_EQ(output("sox --i -c out.wav"), "2\n");
    EXPECT_EQ(output("sox --i -r out.wav"), std::to_string(c.rate) + "\n");
    EXPECT_EQ(output("sox --i -b out.wav"), "16\n");
    EXPECT_EQ(output("sox --i -e out.wav"), "Signed Integer PCM\n");
    // sox counts samples per channel, while the reference interleaves left and right, hence half
    // its size.
    EXPECT_EQ(output("sox --i -s out.wav"), std::to_string(expected.size() / 2) + "\n");
    // Only the file: its temporary is gone, its mode that of a new file.
    EXPECT_EQ(entries("."), std::vector<std::string>{"out.wav"});
    // umask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
    // makes the expected mode 0666 & ~022 = 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status("out.wav").permissions(), static_cast<fs::perms>(0666 & ~mask));
  }
}

TEST(Render, WhatCannotBeWrittenSaysWhyAndLeavesNothing) {
  test_support::ScratchDir dir("puls-render");
  fs::create_directory("folder");
  struct Case {
    const char* output;
    const char* why;
  };
  const Case cases[] = {{"folder", "'folder' is a directory"},
                        {"missing/out.wav", "cannot create a file in 'missing': No such file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    player::Decoder decoder;
    ASSERT_EQ(decoder.loadFile(mod("short.mod")), "");
    std::string why = player::renderSong(decoder, {c.output, 44100, 70, false});
    // rfind from position 0 is a prefix test: the system's wording may go on after the part given
    // in the case.
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
  }
  EXPECT_TRUE(fs::is_empty("folder"));
  EXPECT_FALSE(fs::exists("missing"));
}

// A small tmpfs stands in for a full disk (mounting needs root; without it the test is
// skipped). The old file under the name stays as it was.
TEST(Render, AFullDiskLeavesNoHalfFile) {
  test_support::ScratchDir dir("puls-render");
  fs::create_directory("disk");
  if (::mount("tmpfs", "disk", "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs";
  std::ofstream("disk/out.wav") << "an earlier render";
  player::Decoder decoder;
  ASSERT_EQ(decoder.loadFile(mod("four.mod")), "");  // 2.7 MB of sound
  std::string why = player::renderSong(decoder, {"disk/out.wav", 44100, 70, false});
  // What the disk holds is read before the unmount, since it vanishes with it; the checks follow
  // afterwards.
  std::vector<std::string> left = entries("disk");
  std::string old = readFile("disk/out.wav");
  ::umount("disk");
  EXPECT_EQ(why, "cannot write 'disk/out.wav': No space left on device");
  EXPECT_EQ(left, std::vector<std::string>{"out.wav"});
  EXPECT_EQ(old, "an earlier render");
}

#ifdef PULS_PATH
// The command: exit statuses, messages, standard output.
TEST(Render, TheCommandWritesAFileOrStandardOutputAndExitsOneWhenItCannot) {
  test_support::ScratchDir dir("puls-render");
  fs::copy_file(mod("short.mod"), "short.mod");
  fs::create_directory("disk");
  // Without the right to mount, only the full-disk part at the end is left out; the other runs
  // need no tmpfs.
  bool mounted = ::mount("tmpfs", "disk", "tmpfs", 0, "size=64k") == 0;
  const std::string puls = std::string(PULS_PATH) + " ";
  // The error redirection follows the arguments, so they can carry their own > for standard
  // output. Each run truncates err.txt, which therefore holds the messages of the last run alone.
  // -1 stands for a shell that did not exit normally.
  auto run = [&](const std::string& arguments) {
    int status = std::system((puls + arguments + " 2>err.txt").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("--render out.wav --rate 22050 short"), 0);
  EXPECT_EQ(output("sox --i -r out.wav"), "22050\n");
  EXPECT_EQ(readFile("err.txt"), "");  // no progress line without a terminal
  EXPECT_EQ(run("--render - --separation 40 short > piped.wav"), 0);
  // The run above gives no --rate, so the reference's 44100 also checks the command's default.
  std::vector<int16_t> expected = test_support::libxmpRendering("short.mod", {44100, 40, {}, 1});
  EXPECT_TRUE(samplesAfterHeader(readFile("piped.wav")) == expected);
  EXPECT_EQ(run("--render out.wav nosuch"), 1);
  EXPECT_EQ(readFile("err.txt"), "puls: \"nosuch\": no such song here\n");
  EXPECT_EQ(run("--render . short"), 1);
  EXPECT_EQ(readFile("err.txt"), "puls: '.' is a directory\n");
  // One argument too many gives status 2, apart from the 1 of a render that failed.
  EXPECT_EQ(run("--render out.wav short extra"), 2);
  if (mounted) {
    EXPECT_EQ(run("--render disk/full.wav short"), 1);
    EXPECT_EQ(readFile("err.txt"), "puls: cannot write 'disk/full.wav': No space left on device\n");
    EXPECT_TRUE(fs::is_empty("disk"));
    ::umount("disk");
  }
}
#endif

TEST(WavHeader, FieldsOfAStreamAndOfAFile) {
  auto header = player::wavHeader(44100, 2, 1000);
  std::string text(header.begin(), header.end());
  EXPECT_EQ(text.substr(0, 4), "RIFF");
  EXPECT_EQ(text.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(text.substr(36, 4), "data");
  auto u32 = [&](size_t at) {
    return uint32_t{header[at]} | uint32_t{header[at + 1]} << 8 | uint32_t{header[at + 2]} << 16 |
           uint32_t{header[at + 3]} << 24;
  };
  // The RIFF size counts what follows its own field: 36 more header bytes and the 1000 of data.
  EXPECT_EQ(u32(4), 1036u);
  EXPECT_EQ(u32(24), 44100u);
  // Bytes per second: 44100 frames of 2 channels at 2 bytes each, 176,400.
  EXPECT_EQ(u32(28), 44100u * 4);
  EXPECT_EQ(u32(40), 1000u);
  auto stream = player::wavHeader(22050, 2, player::kWavUnknownLength);
  // Bytes 4 and 43 are the first of the RIFF size and the last of the data size; an unknown length
  // must show 0xFF in both.
  EXPECT_EQ(stream[4], 0xFF);
  EXPECT_EQ(stream[43], 0xFF);
}

}  // namespace
