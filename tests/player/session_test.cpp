// The player's screen and keys on the headless host, with the null output paced by the
// host's virtual clock.

#include "player/player_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "package/variant_format.h"
#include "pc/host.h"
#include "pc/host/headless.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "player/screen_text.h"
#include "tests/player/session_steps.h"
#include "tests/support/scratch_dir.h"

namespace {

using pc::HeadlessHost;

// A colour text adapter, as a terminal gives.
pc::MachineConfig colourText() {
  pc::MachineConfig machine;
  machine.adapter = pc::kAdapterEga;
  machine.display = pc::kDisplayEnhancedColour;
  return machine;
}

// Installs the player variant `number` as puls.exe of the current directory.
void installVariant(int number) {
  std::vector<uint8_t> bytes = pkg::encodeVariant(number, 11040);
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // session reads it. An existing PULS.EXE is overwritten, which lets a test install one variant
  // after another.
  std::ofstream("PULS.EXE", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

class SessionTest : public ::testing::Test {
 protected:
  // Copies a test module into the scratch directory under `hostName`, with the variant
  // without displays at the high rate installed: the channel view.
  void addSong(const std::string& module, const std::string& hostName) {
    std::filesystem::copy_file(std::string(TEST_MODS) + "/" + module, hostName);
    // A test that wants another variant must call installVariant after addSong, or this line
    // replaces it.
    installVariant(1);
  }

  // Runs `body` with a session playing `argument` on the headless host.
  void play(const std::string& argument, const std::function<void(player::PlayerSession&)>& body,
            const pc::MachineConfig& machine = colourText()) {
    // Done for each call, so one test can play several times, on different machines, and start
    // from a fresh screen.
    host.powerOn(machine);
    host.run(
        [&] {
          // ASSERT_ returns from this lambda only: a failure here skips the body, but the test
          // goes on after play().
          player::SongSearch search = player::findSong(argument, "");
          ASSERT_TRUE(search.found) << argument;
          // Declared before the session that is built on it, so it is destroyed after it.
          player::Decoder decoder;
          ASSERT_EQ(decoder.loadFile(search.song.path), "");
          // The variant is read anew for each session, so what counts is the PULS.EXE present when
          // play() is called.
          player::SessionSetup setup{search.song, player::readInstalledVariant(), false};
          player::PlayerSession session(decoder, setup);
          ASSERT_EQ(session.failure(), "");
          body(session);
        },
        false);
  }

  static bool playFor(player::PlayerSession& session, uint64_t ms) {
    return test_support::playFor(session, ms);
  }
  static bool press(player::PlayerSession& session, uint16_t code) {
    return test_support::press(session, code);
  }

  // The text is UTF-8, where a sign such as "█" takes three bytes, so an offset into it need not
  // be a screen column. Use cells() to check a position.
  static std::string row(int r) { return HeadlessHost::rowText(r); }
  // `width` cells from column, row as their code page 437 bytes.
  static std::string cells(int column, int r, int width) {
    std::string text;
    for (int i = 0; i < width; ++i) text += static_cast<char>(HeadlessHost::cell(column + i, r).ch);
    return text;
  }
  static std::string body() {
    std::string text;
    // Rows 0 to 6 are the header; the body is the 18 rows from 7 to 24.
    for (int r = 7; r < 25; ++r) text += row(r) + "\n";
    return text;
  }

  // Declared before the host, so the directory is still there when the host is destroyed.
  test_support::ScratchDir dir{"puls-session"};
  HeadlessHost host;
};

TEST_F(SessionTest, HeaderShowsTheSongItsNamesAndWhereItStands) {
  addSong("four.mod", "four channels.mod");
  // The song is asked for by its alias without the extension: "four channels" loses its blank, and
  // its first six letters with "~1" make FOURCH~1. The header must then show both names.
  play("FOURCH~1", [&](player::PlayerSession& session) {
    // Between one and two seconds, so that the clock checked below reads 0:01.
    ASSERT_TRUE(playFor(session, 1100));
    EXPECT_EQ(row(0).rfind(" PULS  Four Channels", 0), 0u) << row(0);
    EXPECT_NE(row(1).find("Song     Four Channels"), std::string::npos) << row(1);
    EXPECT_NE(row(1).find("Protracker M.K., 4 channels"), std::string::npos) << row(1);
    EXPECT_NE(row(2).find("FOURCH~1.MOD  ↔  four channels.mod"), std::string::npos) << row(2);
    EXPECT_NE(row(3).find("Order    1/2"), std::string::npos) << row(3);
    EXPECT_NE(row(3).find("Speed 6"), std::string::npos) << row(3);
    EXPECT_NE(row(3).find("Tempo 125"), std::string::npos) << row(3);
    EXPECT_NE(row(4).find("0:01 / 0:15"), std::string::npos) << row(4);
    EXPECT_NE(row(4).find("Playing"), std::string::npos) << row(4);
    EXPECT_NE(row(5).find("Volume   100%"), std::string::npos) << row(5);
    EXPECT_NE(row(5).find("44,100 Hz"), std::string::npos) << row(5);
    EXPECT_NE(row(5).find("Silent: no sound device"), std::string::npos) << row(5);
    EXPECT_NE(row(6).find("Variant 1: no displays, high rate"), std::string::npos) << row(6);
    // One row per channel, numbered, with instrument, note and a bar.
    for (int channel = 0; channel < 4; ++channel) {
      EXPECT_EQ(row(7 + channel).substr(0, 3), " " + std::to_string(channel + 1) + " ");
    }
    // Four channels fill rows 7 to 10, so row 11 is the first that must be blank.
    EXPECT_EQ(row(11).find_first_not_of(' '), std::string::npos) << row(11);
  });
}

TEST_F(SessionTest, ChannelViewMovesWithTheSong) {
  addSong("four.mod", "four.mod");
  play("four", [&](player::PlayerSession& session) {
    std::vector<std::string> seen;
    // Gathered over all twenty looks, because a single look may fall where no note or bar is on
    // show.
    bool named = false, noted = false, barred = false;
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(playFor(session, 150));
      std::string view = body();
      named |= view.find("sine wave") != std::string::npos ||
               view.find("square wave") != std::string::npos;
      for (int r = 7; r < 11; ++r) {
        std::string text = row(r);
        // An empty note shows as "---", so a row with a "-" but no "---" is taken to hold a note.
        noted |= text.find("---") == std::string::npos && text.find('-') != std::string::npos;
        barred |= text.find("█") != std::string::npos;
      }
      // A view is stored only when it differs from the one before, so the size counts changes: at
      // least 10 in 20 looks over three seconds.
      if (seen.empty() || seen.back() != view) seen.push_back(view);
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(noted);
    EXPECT_TRUE(barred);
    EXPECT_GE(seen.size(), 10u) << "the channel view hardly moved";
  });
}

TEST_F(SessionTest, KeysPauseSteerVolumeAndStop) {
  addSong("four.mod", "four.mod");
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 500));
    ASSERT_TRUE(press(session, ' '));
    EXPECT_NE(row(4).find("Paused"), std::string::npos) << row(4);
    std::string time = row(4).substr(0, 25);
    uint64_t position = session.heard().position;
    ASSERT_TRUE(playFor(session, 2000));
    EXPECT_EQ(row(4).substr(0, 25), time) << "the song went on while paused";
    EXPECT_EQ(session.heard().frame.time, session.heard().frame.time);
    EXPECT_EQ(session.heard().position, position);  // a paused device plays nothing
    ASSERT_TRUE(press(session, ' '));
    EXPECT_NE(row(4).find("Playing"), std::string::npos) << row(4);

    ASSERT_TRUE(press(session, 0x4D00));  // Right: the next order
    EXPECT_NE(row(3).find("Order    2/2"), std::string::npos) << row(3);
    ASSERT_TRUE(press(session, 0x4B00));  // Left: back
    EXPECT_NE(row(3).find("Order    1/2"), std::string::npos) << row(3);

    ASSERT_TRUE(press(session, '+'));
    EXPECT_NE(row(5).find("110%"), std::string::npos) << row(5);
    ASSERT_TRUE(press(session, '-'));
    ASSERT_TRUE(press(session, '-'));
    EXPECT_NE(row(5).find("90%"), std::string::npos) << row(5);

    for (int i = 0; i < 30; ++i) pc::keyboard().push(pc::KeyPress{'+', false});
    ASSERT_TRUE(playFor(session, 200));
    EXPECT_NE(row(5).find("200%"), std::string::npos) << row(5);
  });
}

// What the desktop's controls and the media keys ask: play, pause, a volume, a place.
TEST_F(SessionTest, CommandsPlayPauseSetTheVolumeAndSeek) {
  using Kind = player::Command::Kind;
  addSong("four.mod", "four.mod");
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 300));
    for (int twice = 0; twice < 2; ++twice) session.apply({Kind::Pause});
    ASSERT_TRUE(playFor(session, 100));
    EXPECT_NE(row(4).find("Paused"), std::string::npos) << row(4);
    session.apply({Kind::Play});
    ASSERT_TRUE(playFor(session, 100));
    EXPECT_NE(row(4).find("Playing"), std::string::npos) << row(4);

    for (auto [asked, shown] : {std::pair{55, "55%"}, {-3, "0%"}, {900, "200%"}}) {
      session.apply({Kind::SetVolume, asked});
      ASSERT_TRUE(playFor(session, 100));
      EXPECT_NE(row(5).find(shown), std::string::npos) << asked << ": " << row(5);
    }

    // four.mod's second order starts 7.68 s in (64 rows of 6 ticks at 125 BPM).
    session.apply({Kind::SeekTo, 8000});
    ASSERT_TRUE(playFor(session, 100));
    EXPECT_NE(row(3).find("Order    2/2"), std::string::npos) << row(3);
    session.apply({Kind::SeekBy, -8000});
    ASSERT_TRUE(playFor(session, 100));
    EXPECT_NE(row(3).find("Order    1/2"), std::string::npos) << row(3);
  });
}

TEST_F(SessionTest, MediaKeysPauseAndStop) {
  addSong("four.mod", "four.mod");
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 300));
    ASSERT_TRUE(press(session, pc::kKeyPlayPause));
    EXPECT_NE(row(4).find("Paused"), std::string::npos) << row(4);
    ASSERT_TRUE(press(session, pc::kKeyPlayPause));
    EXPECT_NE(row(4).find("Playing"), std::string::npos) << row(4);
    pc::keyboard().push(pc::KeyPress{pc::kKeyStopMedia, false});
    EXPECT_FALSE(session.step());
    EXPECT_TRUE(session.stopped());
  });
}

TEST_F(SessionTest, EscQAndCtrlBreakStop) {
  addSong("four.mod", "four.mod");
  // 27 is Esc. Ctrl-Break has no key code here and comes as a signal, so -1 stands for it.
  for (int how : {27, int{'q'}, int{'Q'}, -1}) {
    SCOPED_TRACE(how);
    play("four", [&](player::PlayerSession& session) {
      ASSERT_TRUE(playFor(session, 300));
      if (how < 0) {
        pc::keyboard().signalBreak();
      } else {
        pc::keyboard().push(pc::KeyPress{static_cast<uint16_t>(how), false});
      }
      // A single step must notice the request. stopped() then tells a stop by the user from a song
      // that ran out, where step() is false too.
      EXPECT_FALSE(session.step());
      EXPECT_TRUE(session.stopped());
    });
  }
}

TEST_F(SessionTest, TheSongEndsAtItsEndWithoutLooping) {
  addSong("short.mod", "short.mod");
  play("short", [&](player::PlayerSession& session) {
    uint64_t start = pc::host().milliseconds();
    // The minute is only an upper limit: false means that the song ended before it was over.
    EXPECT_FALSE(playFor(session, 60000));
    EXPECT_FALSE(session.stopped());
    EXPECT_TRUE(session.heard().ended);
    double played = static_cast<double>(pc::host().milliseconds() - start);
    double length = session.heard().frame.total_time;
    // Guards the next check: with a length near zero, a song that ended at once would pass within
    // the 150 ms allowed.
    EXPECT_GT(length, 3000);
    EXPECT_NEAR(played, length, 150);
  });
}

TEST_F(SessionTest, WhatIsSeenIsWhatIsHeard) {
  addSong("four.mod", "four.mod");
  play("four", [&](player::PlayerSession& session) {
    const int rate = session.playback().rate();
    // Frames over rate gives the buffer's length in time; 1,024 frames at 44,100 Hz, for instance,
    // would be about 23 ms.
    double bufferMs = 1000.0 * session.playback().output().bufferFrames() / rate;
    for (int i = 0; i < 10; ++i) {
      // 370 ms is 18 and a half ticks of 20 ms, so successive looks fall at different places
      // within a tick.
      ASSERT_TRUE(playFor(session, 370));
      const player::Heard& heard = session.heard();
      double playedMs = 1000.0 * static_cast<double>(heard.position) / rate;
      // The tick shown is the one whose samples play now (libxmp's time is where the
      // tick ends; a tick is 20 ms at tempo 125), at most a buffer off.
      EXPECT_LE(heard.frame.time, playedMs + 20 + 1) << i;
      // The other bound: the picture may lag behind the sound by a buffer at most.
      EXPECT_GE(heard.frame.time + bufferMs, playedMs) << i;
      const player::HeardFrame& frame = session.heardFrame();
      // Fatal, because the next line reads through the pointer.
      ASSERT_NE(frame.frame, nullptr);
      EXPECT_EQ(frame.frame->time, heard.frame.time);
      EXPECT_EQ(frame.rate, rate);
      // Two samples for each frame, left and right.
      EXPECT_EQ(frame.output.size(), 2u * player::Playback::kHeardFrames);
      EXPECT_NE(frame.module, nullptr);
    }
  });
}

TEST_F(SessionTest, ManyChannelsScrollWithTheCursor) {
  addSong("thirty2.mod", "thirty2.mod");
  play("thirty2", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 500));
    EXPECT_NE(row(1).find("32 channels"), std::string::npos) << row(1);
    EXPECT_EQ(cells(0, 7, 3), " 1 ");
    EXPECT_EQ(cells(0, 24, 3), "18 ");
    for (int i = 0; i < 25; ++i) {
      pc::keyboard().push(pc::KeyPress{0x5000, false});  // Down
      ASSERT_TRUE(playFor(session, 10));
    }
    ASSERT_TRUE(playFor(session, 100));
    EXPECT_EQ(session.views().cursor(), 25);
    EXPECT_EQ(cells(0, 7, 3), " 9 ");
    EXPECT_EQ(cells(0, 24, 3), "26 ");
  });
}

// The views' keys through the session: each view takes the body, and the channel at
// the cursor is muted and soloed through the session's commands, the screen saying so.
TEST_F(SessionTest, ViewKeysShowTheViewsAndMuteTheChannelAtTheCursor) {
  addSong("four.mod", "four.mod");
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 300));
    ASSERT_TRUE(press(session, 't'));
    EXPECT_NE(row(7).find("Channel 1"), std::string::npos) << row(7);
    EXPECT_NE(row(16).find("│"), std::string::npos) << row(16);
    ASSERT_TRUE(press(session, 'i'));
    EXPECT_NE(row(7).find("Name"), std::string::npos) << row(7);
    EXPECT_NE(body().find("sine wave"), std::string::npos) << body();
    ASSERT_TRUE(press(session, '?'));
    EXPECT_NE(body().find("these keys"), std::string::npos) << body();
    ASSERT_TRUE(press(session, 'm'));
    EXPECT_NE(row(7).find("This song has no message."), std::string::npos) << row(7);
    ASSERT_TRUE(press(session, 'c'));
    EXPECT_EQ(cells(0, 7, 3), " 1 ");

    ASSERT_TRUE(press(session, 0x5000));  // Down: channel 2
    ASSERT_TRUE(press(session, 13));      // Enter: mute it
    EXPECT_EQ(row(7).find("muted"), std::string::npos) << row(7);
    EXPECT_NE(row(8).find("muted"), std::string::npos) << row(8);
    ASSERT_TRUE(press(session, 13));  // and unmute it
    EXPECT_EQ(row(8).find("muted"), std::string::npos) << row(8);
    ASSERT_TRUE(press(session, 's'));  // solo: every other channel muted
    for (int channel = 0; channel < 4; ++channel) {
      EXPECT_EQ(row(7 + channel).find("muted") != std::string::npos, channel != 1) << channel;
    }
  });
}

// With displays, the first view is the displays alone; a view key puts the view on top
// and the displays in the rows below it, in text and in the graphics mode.
TEST_F(SessionTest, AViewSharesTheBodyWithTheDisplays) {
  addSong("four.mod", "four.mod");
  installVariant(14);  // all three displays
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 500));
    EXPECT_EQ(session.displays().layout().oscilloscope.top, 7);
    ASSERT_TRUE(press(session, 't'));
    const player::DisplayLayout& layout = session.displays().layout();
    EXPECT_EQ(layout.oscilloscope.top, 7 + 10);
    EXPECT_EQ(layout.analyser.top + layout.analyser.rows, 25);
    EXPECT_NE(row(7).find("Channel 1"), std::string::npos) << row(7);
    EXPECT_NE(row(16).find("│"), std::string::npos) << row(16);
    EXPECT_EQ(row(17).find("│"), std::string::npos) << row(17);
    ASSERT_TRUE(press(session, 't'));  // back to the displays alone
    EXPECT_EQ(session.displays().layout().oscilloscope.top, 7);
    EXPECT_EQ(row(12).find("│"), std::string::npos) << row(12);
  });

  pc::MachineConfig vga;  // the window's adapter
  play(
      "four",
      [&](player::PlayerSession& session) {
        ASSERT_TRUE(playFor(session, 500));
        ASSERT_TRUE(pc::video().graphics());
        ASSERT_TRUE(press(session, 't'));
        EXPECT_EQ(session.displays().layout().oscilloscope.top, 7 + 11);
        // The pattern's rows in the 8 x 14 font: the playing row's highlight is blue, in
        // the middle of the ten rows below the view's header.
        int blue = 0;
        for (int x = 0; x < 640; ++x) blue += HeadlessHost::pixel(x, (7 + 1 + 5) * 14 + 7) == 1;
        EXPECT_GT(blue, 300);
        HeadlessHost::savePng(::testing::TempDir() + "player_vga_pattern.png");
      },
      vga);
}

TEST_F(SessionTest, MonochromeClassUsesMonochromeAttributes) {
  addSong("four.mod", "four.mod");
  pc::MachineConfig mono;
  mono.adapter = pc::kAdapterMda;
  mono.display = pc::kDisplayMono;
  mono.initialMode = pc::kModeMonoText;
  play(
      "four",
      [&](player::PlayerSession& session) {
        ASSERT_TRUE(playFor(session, 300));
        // Monochrome attributes: 0x70 is reverse video, 0x07 normal and 0x0F bright.
        EXPECT_EQ(HeadlessHost::cell(0, 0).attr, 0x70);
        EXPECT_EQ(HeadlessHost::cell(0, 1).attr, 0x07);
        EXPECT_EQ(HeadlessHost::cell(9, 1).attr, 0x0F);
      },
      mono);
  // The same song on the default colour machine, where the title bar is bright white on blue
  // (0x1F) instead of reversed.
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(playFor(session, 300));
    EXPECT_EQ(HeadlessHost::cell(0, 0).attr, 0x1F);
  });
}

// The installed variant decides the rate; none or a damaged one gives the high rate
// and says so.
TEST_F(SessionTest, TheInstalledVariantChoosesTheRate) {
  addSong("four.mod", "four.mod");
  struct Case {
    std::string pulsExe;  // empty: no file
    int rate;
    std::string shown;
    bool note;  // in the warning colour
  };
  auto variant = [](int number) {
    std::vector<uint8_t> bytes = pkg::encodeVariant(number, 11040);
    return std::string(bytes.begin(), bytes.end());
  };
  const Case cases[] = {
      {"", 44100, "All displays (no variant installed)", false},
      {variant(0), 22050, "Variant 0: no displays, normal rate", false},
      {variant(1), 44100, "Variant 1: no displays, high rate", false},
      {variant(14), 22050, "Variant 14: scope, channel scopes, analyser, normal rate", false},
      {"PULSV", 44100, "puls.exe damaged (truncated header): all displays", true},
      {"MZ this is some other program", 44100, "puls.exe damaged (not a player variant)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::filesystem::remove("PULS.EXE");
    if (!c.pulsExe.empty()) std::ofstream("PULS.EXE", std::ios::binary) << c.pulsExe;
    play("four", [&](player::PlayerSession& session) {
      EXPECT_EQ(session.playback().rate(), c.rate);
      ASSERT_TRUE(playFor(session, 1000));
      EXPECT_EQ(session.heardFrame().rate, c.rate);
      EXPECT_NE(row(6).find(c.shown), std::string::npos) << row(6);
      const player::Style& style = player::currentStyle();
      EXPECT_EQ(HeadlessHost::cell(3, 6).attr, c.note ? style.note : style.label);
      EXPECT_NE(row(4).find("0:01"), std::string::npos) << row(4);  // in real time at any rate
    });
  }
}

// With a display answered, the body is the displays': in the text classes drawn in
// half blocks below the header, in the graphics mode on a VGA with the header in the
// 8 x 14 font. With none, the channel view stays, and a VGA stays in its text mode.
TEST_F(SessionTest, TheVariantsDisplaysTakeTheBody) {
  addSong("four.mod", "four.mod");
  auto bodyHas = [](const std::string& text) {
    for (int r = 7; r < 25; ++r) {
      if (HeadlessHost::rowText(r).find(text) != std::string::npos) return true;
    }
    return false;
  };
  // Must follow addSong, which installs variant 1, the one without displays.
  installVariant(8);  // the oscilloscope alone
  play("four", [&](player::PlayerSession& session) {
    ASSERT_TRUE(session.displays().any());
    ASSERT_TRUE(playFor(session, 1000));
    EXPECT_FALSE(pc::video().graphics());
    EXPECT_EQ(cells(0, 7, 3) == " 1 ", false) << "the channel view is still there";
    EXPECT_TRUE(bodyHas("▀") || bodyHas("▄") || bodyHas("█"));
    EXPECT_NE(row(6).find("Variant 8: scope, normal rate"), std::string::npos) << row(6);
  });

  pc::MachineConfig vga;  // the window's adapter
  for (int number : {15, 1}) {
    SCOPED_TRACE(number);
    installVariant(number);
    play(
        "four",
        [&](player::PlayerSession& session) {
          ASSERT_TRUE(playFor(session, 1000));
          // Variant 15 answers displays and switches to graphics; variant 1 has none and must
          // leave the adapter in text mode.
          EXPECT_EQ(pc::video().graphics(), number != 1);
          if (number == 1) {
            EXPECT_EQ(cells(0, 7, 3), " 1 ");
            return;
          }
          // The header's bar: blue behind white letters along the top cell row.
          int blue = 0, white = 0, body = 0;
          // The bar is 640 x 14 = 8,960 pixels, so the limits below ask for a good part in blue
          // and some letters in white, not for an exact picture.
          for (int x = 0; x < 640; ++x) {
            for (int y = 0; y < 14; ++y) {
              blue += HeadlessHost::pixel(x, y) == 1;
              white += HeadlessHost::pixel(x, y) == 15;
            }
            for (int y = 7 * 14; y < 350; ++y) body += HeadlessHost::pixel(x, y) != 0;
          }
          EXPECT_GT(blue, 4000);
          EXPECT_GT(white, 300);
          EXPECT_GT(body, 1000) << "no displays drawn";
          // A picture to look at; no check depends on it. It goes to the test temp directory
          // because the scratch directory lasts only as long as the test.
          HeadlessHost::savePng(::testing::TempDir() + "player_vga_displays.png");
        },
        vga);
  }
}

// Each of the sixteen variants shows its displays and no others: in colour text, the
// cells of every display it answers are drawn on, every other cell of the body is blank.
TEST_F(SessionTest, EachVariantShowsItsDisplaysAndNoOthers) {
  addSong("four.mod", "four.mod");
  for (int number = 0; number < pkg::kVariantCount; ++number) {
    SCOPED_TRACE(number);
    installVariant(number);
    pkg::Answers answers = pkg::answersOf(number);
    play("four", [&](player::PlayerSession& session) {
      EXPECT_EQ(session.playback().rate(), answers.highSamplingRate ? 44100 : 22050);
      ASSERT_TRUE(playFor(session, 1000));
      // True of variants 0 and 1, whose numbers have no display bit set. The return ends this
      // variant's run, not the loop over the variants.
      if (!session.displays().any()) {
        EXPECT_EQ(cells(0, 7, 3), " 1 ");  // the channel view
        return;
      }
      const player::DisplayLayout& layout = session.displays().layout();
      const player::CellRect areas[] = {layout.oscilloscope, layout.channels, layout.analyser};
      // Must keep the order of areas above, as one index is used for both.
      const bool on[] = {answers.oscilloscope, answers.channelOscilloscopes,
                         answers.spectrumAnalyser};
      auto inside = [](const player::CellRect& r, int column, int row) {
        // The right and bottom edges are exclusive: left 0 with 40 columns covers columns 0 to 39.
        // An empty area holds no cell.
        return !r.empty() && column >= r.left && column < r.left + r.columns && row >= r.top &&
               row < r.top + r.rows;
      };
      for (int a = 0; a < 3; ++a) {
        // Works both ways: a display that was answered must have an area, and one that was not
        // must have none.
        EXPECT_EQ(!areas[a].empty(), on[a]) << "display " << a;
        if (areas[a].empty()) continue;
        int drawn = 0;
        for (int r = areas[a].top; r < areas[a].top + areas[a].rows; ++r) {
          for (int c = areas[a].left; c < areas[a].left + areas[a].columns; ++c) {
            // Only characters are counted, so a cell that differs from blank in its colour alone
            // does not count as drawn.
            drawn += HeadlessHost::cell(c, r).ch != ' ';
          }
        }
        EXPECT_GT(drawn, 20) << "display " << a << " shows nothing";
      }
      for (int r = 7; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
          // Cells between or beside the areas belong to no display, so anything found there was
          // drawn outside its area or left over from another view.
          bool any = inside(areas[0], c, r) || inside(areas[1], c, r) || inside(areas[2], c, r);
          if (!any) {
            EXPECT_EQ(HeadlessHost::cell(c, r).ch, ' ') << c << "," << r;
          }
        }
      }
    });
  }
}

}  // namespace
