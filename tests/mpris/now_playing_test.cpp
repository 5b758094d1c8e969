// What the desktop's now-playing controls are told, and how their calls become commands.

#include "player/mpris/now_playing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/mpris/mpris_calls.h"
#include "player/mpris/mpris_server.h"

namespace player::mpris {
namespace {

using Kind = Command::Kind;

// Pairs of state snapshots are compared, plain conversions turn bus arguments into commands, and a
// Server is run where no bus can be reached. The snapshots come from playing(), which describes
// one song of 46.08 s and leaves status, volume, track and the can-go flags at their defaults, so
// a test sets just the fields it is about. Positions and lengths are in microseconds, while sample
// times and the seek commands are in milliseconds.
NowPlaying playing(int64_t positionUs, uint64_t sampledMs) {
  NowPlaying now;
  now.title = "Blue Lagoon";
  now.url = "file:///songs/lagoon.mod";
  now.lengthUs = 46'080'000;
  now.positionUs = positionUs;
  now.sampledMs = sampledMs;
  return now;
}

// The names as text (the pointers may differ between translation units).
std::vector<std::string> changed(const NowPlaying& before, const NowPlaying& after) {
  std::vector<const char*> names = changedProperties(before, after);
  return {names.begin(), names.end()};
}

TEST(NowPlaying, ChangesAreNamedAsTheInterfaceSignalsThem) {
  NowPlaying before = playing(1'000'000, 1000);
  NowPlaying later = playing(3'000'000, 3000);
  EXPECT_TRUE(changed(before, later).empty()) << "the position is never signalled";

  // Copied from later, so the position differs from before as well and must still stay out of the
  // list. The comparison also fixes the order of the names.
  NowPlaying paused = later;
  paused.status = Status::Paused;
  paused.volume = 0.5;
  EXPECT_EQ(changed(before, paused), (std::vector<std::string>{"PlaybackStatus", "Volume"}));
  NowPlaying next = later;
  // Title, URL and length are equal in both snapshots: the track number alone has to bring up
  // Metadata.
  next.track = 2;
  next.canGoPrevious = true;
  EXPECT_EQ(changed(before, next), (std::vector<std::string>{"Metadata", "CanGoPrevious"}));
}

// The cases fit an expected position of old position plus elapsed time while playing, and the old
// position while paused. From 1 s at 1,000 ms, a reading at 3,000 ms should give 3 s: 2.96 s is 40
// ms short and tolerated, 10 s is a jump.
TEST(NowPlaying, APositionThatJumpsIsASeek) {
  struct Case {
    const char* name;
    Status status;
    int64_t position;
    uint64_t sampled;
    bool jumped;
  };
  // From 1 s, read at 1,000 ms.
  const Case cases[] = {
      {"played on for 2 s", Status::Playing, 3'000'000, 3000, false},
      {"played on, a frame late", Status::Playing, 2'960'000, 3000, false},
      {"seeked forwards", Status::Playing, 10'000'000, 3000, true},
      {"back to the start", Status::Playing, 0, 1100, true},
      {"paused: stays", Status::Paused, 1'000'000, 9000, false},
      {"paused, then moved", Status::Paused, 7'680'000, 9000, true},
  };
  for (const Case& c : cases) {
    NowPlaying before = playing(1'000'000, 1000);
    before.status = c.status;
    NowPlaying after = playing(c.position, c.sampled);
    after.status = c.status;
    EXPECT_EQ(positionJumped(before, after), c.jumped) << c.name;
  }
  // Playing on from 20 s would give 22 s, so position 0 would count as a jump if the track were
  // not compared too.
  NowPlaying nextSong = playing(0, 3000);
  nextSong.track = 2;
  EXPECT_FALSE(positionJumped(playing(20'000'000, 1000), nextSong)) << "a new song is no seek";
}

TEST(NowPlaying, FileUrlsEncodeEveryOtherByte) {
  EXPECT_EQ(fileUrl("/home/u/mods/lagoon.mod"), "file:///home/u/mods/lagoon.mod");
  EXPECT_EQ(fileUrl("/m/space debris #1?.mod"), "file:///m/space%20debris%20%231%3F.mod");
  // C3 A9 is a UTF-8 letter and the lone E9 is not valid UTF-8, yet each byte gets its own escape,
  // so decoding the URL returns the exact path bytes.
  EXPECT_EQ(fileUrl("/m/\xC3\xA9t\xE9%.mod"), "file:///m/%C3%A9t%E9%25.mod");
  EXPECT_EQ(fileUrl("/m/a\nb"), "file:///m/a%0Ab");
}

TEST(NowPlaying, TitlesAreTheModulesOrTheFilesName) {
  EXPECT_EQ(shownTitle("  Blue Lagoon  ", "lagoon.mod"), "Blue Lagoon");
  // The length 5 keeps the two trailing zero bytes in the view. Module titles are read as code
  // page 437, where 0x82 is é; file names below are read as UTF-8, with bad bytes and control
  // characters shown as U+FFFD.
  EXPECT_EQ(shownTitle(std::string_view("\x82t\x82\0\0", 5), "x.mod"), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(shownTitle("", "space debris.mod"), "space debris.mod");
  EXPECT_EQ(shownTitle("   ", "caf\xE9.mod"), "caf\xEF\xBF\xBD.mod");
  EXPECT_EQ(shownTitle("", "a\x1b[2Jb.mod"), "a\xEF\xBF\xBD[2Jb.mod");
}

TEST(MprisCalls, SeeksAndPositionsInMicroseconds) {
  EXPECT_EQ(seekCommand(10'000'000), (Command{Kind::SeekBy, 10'000}));
  EXPECT_EQ(seekCommand(-5'000'000), (Command{Kind::SeekBy, -5'000}));

  NowPlaying now = playing(1'000'000, 0);
  EXPECT_EQ(setPositionCommand(trackId(1), 10'000'000, now), (Command{Kind::SeekTo, 10'000}));
  EXPECT_EQ(setPositionCommand(trackId(1), 0, now), (Command{Kind::SeekTo, 0}));
  EXPECT_FALSE(setPositionCommand(trackId(2), 10'000'000, now)) << "another track";
  EXPECT_FALSE(setPositionCommand(trackId(1), -1, now));
  // One microsecond more than lengthUs, so the limit is checked before the value is cut to
  // milliseconds, where the extra 1 would vanish.
  EXPECT_FALSE(setPositionCommand(trackId(1), 46'080'001, now)) << "past the end";
}

TEST(MprisCalls, VolumeIsAFractionOfOne) {
  struct Case {
    double volume;
    int64_t percent;
  };
  // Percent is volume times 100, held between 0 and the maximum of 200: 9.0 gives 900, then 200.
  // NaN needs its own path, since it fails every ordered comparison and has no integer value.
  const Case cases[] = {{1.0, 100}, {0.5, 50}, {0.004, 0},        {1.5, 150},
                        {9.0, 200}, {-0.5, 0}, {std::nan(""), 0}, {INFINITY, 200}};
  for (const Case& c : cases) {
    EXPECT_EQ(volumeCommand(c.volume, 200), (Command{Kind::SetVolume, c.percent})) << c.volume;
  }
}

// No session bus: nothing is there, nothing is said, and the player's calls are harmless.
TEST(MprisServer, WithoutASessionBusItIsNotThere) {
  // Both variables must be set before the Server is built, so that neither the address nor the
  // runtime directory leads to a real bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  {
    // The inner block destroys the server before the captured output is read, so anything printed
    // on shutdown counts too.
    Server server(200, {"audio/x-mod"});
    EXPECT_FALSE(server.connected());
    server.process();
    server.publish(playing(0, 0));
    server.publish(playing(9'000'000, 10));
    EXPECT_TRUE(server.takeCommands().empty());
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace player::mpris
