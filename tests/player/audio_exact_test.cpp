// What the player sends to the sound device is exactly what libxmp renders: the built
// puls plays a generated song through SDL's disk driver on a pseudo-terminal, and its
// file is compared sample for sample with the song rendered here.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xmp.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "package/variant_format.h"
#include "tests/player/libxmp_rendering.h"
#include "tests/support/scratch_dir.h"

#ifdef PULS_PATH
namespace {

// Runs puls on a pseudo-terminal in the current directory; its exit status.
int runPuls(const std::vector<std::string>& arguments, const std::string& soundFile) {
  int master = -1;
  winsize size{25, 80, 0, 0};
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", soundFile.c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("PC_DISPLAY", "colour", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<char*> argv{const_cast<char*>("puls")};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(PULS_PATH, argv.data());
    _exit(127);
  }
  if (child < 0) return -1;
  // Drain the screen until the player ends.
  char buffer[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0) break;
    if (::read(master, buffer, sizeof buffer) <= 0) break;
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<int16_t> readSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST(AudioExact, TheDeviceGetsWhatLibxmpRenders) {
  struct Case {
    const char* module;
    int variant;  // -1: no puls.exe
    int rate;
    std::vector<std::string> options;
    int separation;
    int amplification;  // libxmp's factor: 1 up to four channels, 0 above
  };
  const Case cases[] = {{"short.mod", -1, 44100, {}, 70, 1},
                        {"six.mod", 0, 22050, {}, 70, 0},
                        {"short.mod", -1, 44100, {"--separation", "100"}, 100, 1},
                        {"short.mod", 1, 44100, {"--separation=25"}, 25, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    test_support::ScratchDir dir("puls-exact");
    std::filesystem::copy_file(std::string(TEST_MODS) + "/" + c.module, c.module);
    if (c.variant >= 0) {
      std::vector<uint8_t> variant = pkg::encodeVariant(c.variant, 11040);
      std::ofstream("puls.exe", std::ios::binary)
          .write(reinterpret_cast<const char*>(variant.data()), static_cast<long>(variant.size()));
    }
    std::string soundFile = (dir.path() / "sound.raw").string();
    std::vector<std::string> arguments = c.options;
    arguments.push_back(c.module);
    ASSERT_EQ(runPuls(arguments, soundFile), 0);

    std::vector<int16_t> expected =
        test_support::libxmpRendering(c.module, {c.rate, c.separation, {}, c.amplification});
    std::vector<int16_t> written = readSamples(soundFile);
    ASSERT_GT(expected.size(), static_cast<size_t>(c.rate));  // a second or more
    // A device plays its own silence while it is being set going (SDL writes it for a
    // device not yet unpaused, which a busy machine can show): whole buffers of it may
    // come before the song, never anything else.
    auto leadingZeros = [](const std::vector<int16_t>& samples) {
      size_t n = 0;
      while (n < samples.size() && samples[n] == 0) ++n;
      return n & ~size_t{1};
    };
    const size_t bufferSamples = static_cast<size_t>(c.rate == 44100 ? 1024 : 512) * 2;
    const size_t lead =
        leadingZeros(written) - std::min(leadingZeros(written), leadingZeros(expected));
    const size_t offset = lead - lead % bufferSamples;
    EXPECT_LE(offset, 4 * bufferSamples);
    written.erase(written.begin(), written.begin() + static_cast<long>(offset));
    ASSERT_GE(written.size(), expected.size());
    size_t differ = 0, first = expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
      if (written[i] != expected[i]) {
        ++differ;
        if (first == expected.size()) first = i;
      }
    }
    EXPECT_EQ(differ, 0u) << "first difference at sample " << first;
    // After the song, silence only (the rest of the last buffer), and not much of it.
    for (size_t i = expected.size(); i < written.size(); ++i) {
      ASSERT_EQ(written[i], 0) << "at sample " << i;
    }
    EXPECT_LE(written.size() - expected.size(), static_cast<size_t>(8 * 1024 * 2));
  }
}

}  // namespace
#endif
