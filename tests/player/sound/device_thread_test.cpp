// Playback with a real device thread filling while the program's thread reads what is
// heard and steers: SDL's dummy driver, and a PulseAudio server of the test's own (which
// the test also takes away and brings back: the device is lost, then opened again).
// Under ThreadSanitizer these show that the two threads share nothing unlocked.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "player/playback.h"
#include "tests/player/sound/reference_song.h"

namespace {

using namespace std::chrono_literals;

uint64_t nowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Plays for `ms` as the program's loop does, reading what is heard and steering.
void playAndSteer(player::Playback& playback, int ms, player::Heard& heard) {
  const uint64_t end = nowMs() + static_cast<uint64_t>(ms);
  for (int step = 0; nowMs() < end; ++step) {
    std::this_thread::sleep_for(10ms);
    playback.pump(nowMs());
    playback.heard(heard);
    if (step % 20 == 5) playback.nextOrder();
    if (step % 20 == 10) playback.previousOrder();
    if (step % 20 == 15) playback.setVolume(step % 40 == 15 ? 80 : 100);
    if (step % 50 == 30 || step % 50 == 35) playback.togglePause();
  }
}

// A private PulseAudio with a null sink, on a socket of its own.
class PulseServer {
 public:
  explicit PulseServer(const std::filesystem::path& root) : root_(root) {}
  ~PulseServer() { stop(); }

  bool start() {
    std::filesystem::create_directories(root_);
    const std::string socket = (root_ / "native").string();
    std::filesystem::remove(socket);
    pid_ = fork();
    if (pid_ == 0) {
      if (!freopen("/dev/null", "w", stderr)) _exit(127);
      setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
      setenv("HOME", root_.c_str(), 1);
      const std::string protocol =
          "module-native-protocol-unix socket=" + socket + " auth-anonymous=1";
      execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
             "--disable-shm", "-L", protocol.c_str(), "-L", "module-null-sink sink_name=test",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(200ms);
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    return std::filesystem::exists(socket);
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::filesystem::path root_;
  pid_t pid_ = -1;
};

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  for (size_t at = 0; at <= rest.size();) {
    size_t colon = rest.find(':', at);
    std::string dir = rest.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  return false;
}

TEST(DeviceThread, SdlsThreadFillsWhileTheProgramReadsAndSteers) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  player::Decoder decoder;
  sound_test::startSong(decoder, "thirty2.mod");
  player::Playback playback(decoder, 44100, true);
  playback.start(nowMs());
  unsetenv("SDL_AUDIODRIVER");
  if (!playback.output().hasDevice()) GTEST_SKIP() << playback.output().why();
  EXPECT_EQ(playback.output().driver(), "dummy");
  player::Heard heard;
  playAndSteer(playback, 1500, heard);
  EXPECT_GT(heard.position, 44100u / 2);
  EXPECT_FALSE(heard.soundLost);
}

TEST(DeviceThread, TheServersThreadFillsAndALostServerIsNoticedAndOpenedAgain) {
  if (!onPath("pulseaudio")) GTEST_SKIP() << "no pulseaudio";
  const char* previous = std::getenv("PULSE_SERVER");
  const std::string saved = previous ? previous : "";
  PulseServer server(std::filesystem::temp_directory_path() /
                     ("puls-sound-" + std::to_string(getpid())));
  ASSERT_TRUE(server.start());
  unsetenv("SDL_AUDIODRIVER");
  {
    player::Decoder decoder;
    sound_test::startSong(decoder, "thirty2.mod");
    player::Playback playback(decoder, 44100, true);
    playback.start(nowMs());
    ASSERT_TRUE(playback.output().hasDevice()) << playback.output().why();
    EXPECT_EQ(playback.output().driver(), "pulseaudio");
    EXPECT_GE(playback.output().bufferFrames(), 44100 / 10);  // the server holds 100 ms or more
    player::Heard heard;
    playAndSteer(playback, 2000, heard);
    EXPECT_GT(heard.position, 44100u / 2);
    EXPECT_FALSE(heard.soundLost);

    // The server goes: noticed, and the song goes on at its pace without it.
    server.stop();
    std::this_thread::sleep_for(200ms);
    playback.pump(nowMs());
    playback.heard(heard);
    EXPECT_TRUE(heard.soundLost);
    EXPECT_FALSE(playback.output().hasDevice());
    EXPECT_EQ(playback.output().why(), "sound device lost");
    const uint64_t at = heard.position;
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(10ms);
      playback.pump(nowMs());
    }
    playback.heard(heard);
    EXPECT_GT(heard.position, at + 44100 / 4);

    // Resuming while it is lost tries it again: still gone, then back.
    playback.togglePause();
    playback.togglePause();
    EXPECT_TRUE(playback.output().lost());
    ASSERT_TRUE(server.start());
    playback.togglePause();
    playback.togglePause();
    EXPECT_FALSE(playback.output().lost());
    EXPECT_TRUE(playback.output().hasDevice());
    const uint64_t back = heard.position;
    playAndSteer(playback, 1000, heard);
    EXPECT_GT(heard.position, back);
    EXPECT_FALSE(heard.soundLost);
  }
  server.stop();
  if (saved.empty()) {
    unsetenv("PULSE_SERVER");
  } else {
    setenv("PULSE_SERVER", saved.c_str(), 1);
  }
}

}  // namespace
