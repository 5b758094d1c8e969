// The player's steering keys on the headless host: mute and solo, seek, loop, sequences,
// separation and the song list's next and previous, each seen in the header and heard
// in the decoder's state.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "package/variant_format.h"
#include "pc/host.h"
#include "pc/host/headless.h"
#include "pc/keyboard.h"
#include "player/header_view.h"
#include "player/player_session.h"
#include "tests/player/session_steps.h"
#include "tests/support/scratch_dir.h"

namespace {

using pc::HeadlessHost;
using player::Command;

// Gives each test a scratch directory with three songs and a puls.exe, and a headless host on
// which play() runs a session. The tests press keys through the session, let song time pass, then
// compare the header's text rows with the state of the session and decoder. The scratch directory
// is a member, so it exists before SetUp copies files under bare names.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* song : {"four.mod", "sequences.mod", "tiny.s3m"}) {
      std::filesystem::copy_file(std::string(TEST_MODS) + "/" + song, song);
    }
    std::vector<uint8_t> variant = pkg::encodeVariant(1, 11040);  // no displays, 44,100 Hz
    std::ofstream("puls.exe", std::ios::binary)
        .write(reinterpret_cast<const char*>(variant.data()), static_cast<long>(variant.size()));
  }

  // Runs body inside the host's program with a fresh decoder and session. The song may be named
  // without its extension, as "four" for four.mod. The setup is taken by value, so the fields
  // filled in here don't reach the caller's copy, and one setup can serve several calls.
  void play(const std::string& song, const std::function<void(player::PlayerSession&)>& body,
            player::SessionSetup setup = {}) {
    pc::MachineConfig machine;
    machine.adapter = pc::kAdapterEga;
    machine.display = pc::kDisplayEnhancedColour;
    host.powerOn(machine);
    host.run(
        [&] {
          player::SongSearch search = player::findSong(song, "");
          // A failed ASSERT leaves just this lambda: body is then skipped, but the test itself
          // goes on after play().
          ASSERT_TRUE(search.found);
          player::Decoder decoder;
          ASSERT_EQ(decoder.loadFile(search.song.path), "");
          setup.song = search.song;
          setup.variant = player::readInstalledVariant();
          setup.useDevice = false;
          // The session works on this decoder, so the decoder is declared first and outlives it.
          player::PlayerSession session(decoder, setup);
          ASSERT_EQ(session.failure(), "");
          // The decoder is local to this lambda, so decoder_ may be used only while body runs.
          decoder_ = &decoder;
          body(session);
        },
        false);
  }

  // Returns false once the session has ended, so a test asserts true to go on and expects false
  // where the song or a key should end it.
  static bool playFor(player::PlayerSession& session, uint64_t ms) {
    return test_support::playFor(session, ms);
  }
  // Lets 150 ms of the song play after the key, which the expected times below include. A plain
  // key is given as its character, Home as 0x4700.
  static bool press(player::PlayerSession& session, uint16_t code) {
    return test_support::press(session, code, 150);
  }
  static std::string row(int r) { return HeadlessHost::rowText(r); }
  static bool shows(int r, const std::string& text) {
    return row(r).find(text) != std::string::npos;
  }

  test_support::ScratchDir dir{"puls-controls"};
  HeadlessHost host;
  player::Decoder* decoder_ = nullptr;
};

TEST_F(ControlsTest, NumberKeysMuteChannelsSoloAndUAllHeard) {
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 300));
    EXPECT_FALSE(shows(4, "muted")) << row(4);
    struct Step {
      uint16_t key;             // 0: the command Solo of channel 3
      std::string shown;        // on the time row, "" for nothing
      std::vector<bool> muted;  // channels 1 to 4
    };
    // The steps build on each other. Muting the channel that is being soloed silences all four,
    // and the header then lists them as muted instead of showing a solo; the next Solo lets
    // channel 3 through again, and one more frees every channel.
    const Step steps[] = {
        {'1', "muted 1", {true, false, false, false}},
        {'3', "muted 1 3", {true, false, true, false}},
        {'1', "muted 3", {false, false, true, false}},
        {'9', "muted 3", {false, false, true, false}},  // no ninth channel
        {'u', "", {false, false, false, false}},
        {0, "solo 3", {true, true, false, true}},
        {'3', "muted 1 2 3 4", {true, true, true, true}},
        {0, "solo 3", {true, true, false, true}},
        {0, "", {false, false, false, false}},  // solo again: all heard
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.shown);
      if (step.key) {
        ASSERT_TRUE(press(session, step.key));
      } else {
        // The command counts channels from 0, so 2 is the channel the header calls 3.
        session.apply(Command{Command::Kind::Solo, 2});
        ASSERT_TRUE(playFor(session, 100));
      }
      for (int channel = 0; channel < 4; ++channel) {
        // The decoder is asked as well as the header, so a key that changed just the display would
        // fail here.
        EXPECT_EQ(decoder_->channelMuted(channel), step.muted[static_cast<size_t>(channel)])
            << channel;
      }
      if (step.shown.empty()) {
        EXPECT_EQ(row(4).find("muted"), std::string::npos) << row(4);
        EXPECT_EQ(row(4).find("solo"), std::string::npos) << row(4);
      } else {
        EXPECT_TRUE(shows(4, step.shown)) << row(4);
      }
    }
  });
}

TEST_F(ControlsTest, BracketsSeekTenSecondsAndHomeGoesToTheStart) {
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 1000));
    ASSERT_TRUE(press(session, ']'));
    // 1000 ms played, 10,000 skipped and 150 after the key. Going back gives 11,150 - 10,000 + 150
    // = 1300 below.
    EXPECT_NEAR(session.heard().frame.time, 11150, 200);
    EXPECT_TRUE(shows(4, "0:11 / 0:15")) << row(4);
    // An order lasts 7.68 s, so 11.15 s lies in the second.
    EXPECT_TRUE(shows(3, "Order    2/2")) << row(3);
    ASSERT_TRUE(press(session, '['));
    EXPECT_NEAR(session.heard().frame.time, 1300, 200);
    EXPECT_TRUE(shows(3, "Order    1/2")) << row(3);
    ASSERT_TRUE(playFor(session, 2000));
    ASSERT_TRUE(press(session, 0x4700));  // Home
    EXPECT_LT(session.heard().frame.time, 300);
    session.apply(Command{Command::Kind::SeekTo, 9000});
    ASSERT_TRUE(playFor(session, 100));
    EXPECT_NEAR(session.heard().frame.time, 9100, 100);
    // Forth past the end: the song is over.
    EXPECT_FALSE(press(session, ']'));
    // From about 9.1 s the jump would land at 19.1 s, beyond the song's 15.36 s.
    EXPECT_EQ(session.end(), player::SessionEnd::Ended);
  });
}

TEST_F(ControlsTest, LKeepsTheSongGoingRoundAndShowsIt) {
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 200));
    EXPECT_TRUE(shows(5, "Loop off")) << row(5);
    ASSERT_TRUE(press(session, 'l'));
    EXPECT_TRUE(shows(5, "Loop on")) << row(5);
    // Twice through the 15.36 s song and on.
    ASSERT_TRUE(playFor(session, 32000));
    // About 32.3 s have been played: two passes take 30.72 s, which leaves the third pass near 1.6
    // s.
    EXPECT_EQ(session.heard().frame.loop_count, 2);
    EXPECT_NEAR(session.heard().frame.time, 32300 - 2 * 15360, 300);
    ASSERT_TRUE(press(session, 'l'));
    EXPECT_TRUE(shows(5, "Loop off")) << row(5);
    // Less than 14 s of the third pass are left, so 16 s is enough to reach its end now that the
    // loop is off.
    EXPECT_FALSE(playFor(session, 16000));
    EXPECT_EQ(session.end(), player::SessionEnd::Ended);
  });
}

TEST_F(ControlsTest, AngleBracketsChangeTheSequenceShownInTheHeader) {
  play("sequences", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 300));
    EXPECT_TRUE(shows(3, "sequence 1 of 3")) << row(3);
    ASSERT_TRUE(press(session, '>'));
    EXPECT_TRUE(shows(3, "sequence 2 of 3")) << row(3);
    // The total time follows the sequence: the second one lasts 7.68 s.
    EXPECT_TRUE(shows(4, "/ 0:07")) << row(4);
    ASSERT_TRUE(press(session, '>'));
    ASSERT_TRUE(press(session, '>'));  // there is no fourth
    EXPECT_TRUE(shows(3, "sequence 3 of 3")) << row(3);
    // One step back from 3 gives 2, which shows that the extra '>' above was not counted.
    ASSERT_TRUE(press(session, '<'));
    EXPECT_TRUE(shows(3, "sequence 2 of 3")) << row(3);
  });
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 300));
    EXPECT_FALSE(shows(3, "sequence")) << row(3);  // one sequence: nothing to say
  });
}

TEST_F(ControlsTest, ParenthesesSetTheSeparationInTensWithinZeroAndHundred) {
  player::SessionSetup setup;
  setup.separation = 90;
  play(
      "four",
      [&](player::PlayerSession& session) {
        ASSERT_TRUE(playFor(session, 200));
        EXPECT_TRUE(shows(5, "Stereo 90%")) << row(5);
        ASSERT_TRUE(press(session, ')'));
        // The first press goes from 90 to 100 and this one must stay there.
        ASSERT_TRUE(press(session, ')'));
        EXPECT_TRUE(shows(5, "Stereo 100%")) << row(5);
        EXPECT_EQ(decoder_->separation(), 100);
        // Ten presses take 100 down to 0, and the two further ones must not go below it.
        for (int i = 0; i < 12; ++i) ASSERT_TRUE(press(session, '('));
        EXPECT_TRUE(shows(5, "Stereo 0%")) << row(5);
        EXPECT_EQ(session.separation(), 0);
      },
      setup);
}

TEST_F(ControlsTest, NAndPEndTheSessionForTheListAndTheHeaderCountsTheSongs) {
  player::SessionSetup setup;
  setup.songNumber = 2;
  setup.songCount = 5;
  setup.volume = 80;
  setup.loop = true;
  // Each of these keys ends the session, but only 'q' counts as stopped; 'n' and 'p' report which
  // way to move in the song list.
  for (auto [key, end] : {std::pair{'n', player::SessionEnd::NextSong},
                          std::pair{'p', player::SessionEnd::PreviousSong},
                          std::pair{'q', player::SessionEnd::Stopped}}) {
    SCOPED_TRACE(key);
    play(
        "four",
        [&](player::PlayerSession& session) {
          ASSERT_TRUE(playFor(session, 200));
          // rfind with position 0 matches only at the start of the row, so this checks that the
          // header begins with the text.
          EXPECT_EQ(row(0).rfind(" PULS  2 of 5  Four Channels", 0), 0u) << row(0);
          EXPECT_TRUE(shows(5, "Volume   80%")) << row(5);
          EXPECT_TRUE(shows(5, "Loop on")) << row(5);
          // The key ends the session, so press() returns false here.
          EXPECT_FALSE(press(session, static_cast<uint16_t>(key)));
          EXPECT_EQ(session.end(), end);
          EXPECT_EQ(session.stopped(), end == player::SessionEnd::Stopped);
        },
        setup);
  }
}

TEST_F(ControlsTest, AnotherFormatNamedDirectlyPlaysWithItsNameInTheHeader) {
  play("tiny.s3m", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 1000));
    EXPECT_TRUE(shows(1, "Song     S3M Test Song")) << row(1);
    EXPECT_TRUE(shows(1, "Format Scream Tracker 3.20 S3M, 4 channels")) << row(1);
    EXPECT_TRUE(shows(4, "0:01 / 0:07")) << row(4);
  });
}

// The count is kept whole and the format's name gives way. In a width of 30, ", 4 channels" takes
// 12 and leaves 18, too few for "Protracker clone M.K.", so its last word goes. A single long word
// is cut inside: 20 - 12 leaves the 8 letters "Supercal". With a width of 5 the name vanishes and
// the count still shows, longer than the width.
TEST(HeaderFormat, TheChannelCountAlwaysShowsWhole) {
  struct Case {
    const char* format;
    int channels, width;
    const char* shown;
  };
  const Case cases[] = {
      {"Protracker M.K.", 4, 36, "Protracker M.K., 4 channels"},
      {"Protracker clone M.K.", 4, 36, "Protracker clone M.K., 4 channels"},
      {"Protracker clone M.K.", 4, 30, "Protracker clone, 4 channels"},
      {"Fast Tracker II (XM 1.04)", 32, 36, "Fast Tracker II, 32 channels"},
      {"Impulse Tracker 2.14 (compatible)", 64, 30, "Impulse Tracker, 64 channels"},
      {"Impulse Tracker 2.14 (compatible)", 64, 46,
       "Impulse Tracker 2.14 (compatible), 64 channels"},
      {"Supercalifragilistic", 8, 20, "Supercal, 8 channels"},
      {"", 1, 36, ", 1 channel"},
      {"Anything", 12, 5, ", 12 channels"},
  };
  for (const Case& c : cases) {
    std::string line = player::formatLine(c.format, c.channels, c.width);
    EXPECT_EQ(line, c.shown) << c.format << " in " << c.width;
  }
}

}  // namespace
