// The views drawn from a song with known notes, at known places of it: what each shows
// and where, and the playing row's highlight.

#include <gtest/gtest.h>

#include <cstdio>

#include "player/views/channels_view.h"
#include "player/views/instruments_view.h"
#include "player/views/message_view.h"
#include "player/views/pattern_view.h"
#include "tests/player_views/song_at.h"

namespace player::test {
namespace {

class Views : public SongAt {};

constexpr uint8_t kHighlightBackground = 0x10;  // the top line's blue

// The pattern view's row on the screen for a pattern row, and the cell of a channel in
// it: a 4-channel song's columns start at 11, 14 columns a channel.
int cellColumn(int channel) { return 12 + channel * 14; }

TEST_F(Views, PatternShowsThePlayingRowInTheMiddleHighlighted) {
  playTo(knownSong(), 0, 10);
  int first = 0;
  drawPatternView(kBody, input(), 0, first);
  // The header names the channels; 17 rows below it, row 10 in the middle (8 above).
  EXPECT_NE(row(7).find("Channel 1"), std::string::npos) << row(7);
  EXPECT_NE(row(7).find("Channel 4"), std::string::npos) << row(7);
  const int middle = 8 + 8;
  EXPECT_EQ(cells(8, middle, 2), "10");
  EXPECT_EQ(cells(8, middle - 8, 2), "02");
  EXPECT_EQ(cells(8, middle + 8, 2), "18");
  EXPECT_EQ(cells(cellColumn(4), middle, 2), "10") << "the row number on the right";
  // Written notes and effects, in tracker notation.
  EXPECT_EQ(cells(cellColumn(0), middle - 2, 13), "C-5 01 .. ...");  // row 8
  EXPECT_EQ(cells(cellColumn(1), middle, 13), "... .. .. A0F");
  EXPECT_EQ(cells(cellColumn(1), middle - 2, 13), "... .. .. 444");
  EXPECT_EQ(cells(cellColumn(1), middle - 8, 13), "... .. .. 102");
  EXPECT_EQ(cells(cellColumn(1), middle + 6, 13), "... .. .. E92");  // row 16
  EXPECT_EQ(cells(cellColumn(2), middle, 13), "... .. .. ...");
  // The playing row alone is on the highlight, across the whole view.
  for (int column : {0, 8, cellColumn(1), cellColumn(3) + 5, 79}) {
    EXPECT_EQ(attr(column, middle) & 0xF0, kHighlightBackground) << column;
    EXPECT_EQ(attr(column, middle - 1) & 0xF0, 0) << column;
    EXPECT_EQ(attr(column, middle + 1) & 0xF0, 0) << column;
  }
}

TEST_F(Views, PatternBlanksRowsBeforeTheStartAndFollowsTheSongAcrossOrders) {
  playTo(knownSong(), 0, 0);
  int first = 0;
  drawPatternView(kBody, input(), 0, first);
  const int middle = 16;
  EXPECT_EQ(cells(8, middle, 2), "00");
  EXPECT_EQ(cells(cellColumn(1), middle, 13), "C-4 03 .. 037");
  for (int r = 8; r < middle; ++r) EXPECT_EQ(row(r).find_first_not_of(' '), std::string::npos) << r;

  playTo(knownSong(), 1, 8);  // the second order plays pattern 1: G-5 on channel 1
  drawPatternView(kBody, input(), 0, first);
  EXPECT_EQ(cells(cellColumn(0), middle, 13), "G-5 02 .. ...");
  EXPECT_EQ(cells(cellColumn(1), middle - 8, 13), "... .. .. ...") << "pattern 0's effects gone";
}

TEST_F(Views, PatternWindowOfManyChannelsFollowsTheCursor) {
  SongPlan plan;
  plan.channels = 16;
  plan.samples = {{"s", 100, 64, 0, 0, 1}};
  for (int c = 0; c < 16; ++c) plan.cells.push_back({0, 0, c, 428, 1, 0xC, c});
  playTo(plan, 0, 0);
  const int fit = patternChannelsFitting(80);
  EXPECT_EQ(fit, 5);
  int first = 0;
  drawPatternView(kBody, input(), 0, first);
  EXPECT_EQ(first, 0);
  EXPECT_NE(row(7).find("Channel 5"), std::string::npos);
  EXPECT_EQ(row(7).find("Channel 6"), std::string::npos);
  drawPatternView(kBody, input(), 12, first);  // the cursor on channel 13
  EXPECT_EQ(first, 8);
  EXPECT_NE(row(7).find("Channel 13"), std::string::npos) << row(7);
  EXPECT_EQ(row(7).find("Channel 8 "), std::string::npos) << row(7);
  // Channel 9 first: its volume effect C08.
  const int left = (80 - (6 + 5 * 14 + 1)) / 2 + 3 + 1;
  EXPECT_EQ(cells(left, 16, 13), "C-5 01 .. C08");
}

TEST_F(Views, InstrumentsShowWholeNamesLengthsLoopsVolumesAndWhatSounds) {
  playTo(knownSong(), 0, 1);
  int top = 0;
  drawInstrumentsView(kBody, input(), 0, top);
  EXPECT_NE(row(7).find("Name"), std::string::npos) << row(7);
  // Lengths and loops in samples (a MOD's words doubled); no loop as "-"; finetune in
  // libxmp's 128ths of a semitone (a MOD's -3 is -48).
  EXPECT_EQ(cells(3, 8, 69),
            " 01 lead: greetings to all               800     200     400  64   +0");
  EXPECT_EQ(cells(3, 9, 69),
            " 02 bass                                 600       -       -  48  -48");
  EXPECT_EQ(cells(3, 10, 69),
            " 03 drum                                 400       -       -  32  +80");
  // Channel 1 sounds sample 1 now: marked with its number.
  EXPECT_EQ(cells(0, 8, 3), " 1\x0e");
  EXPECT_EQ(cells(0, 9, 3), "   ");
  // The cursor's row on the highlight.
  EXPECT_EQ(attr(20, 8) & 0xF0, kHighlightBackground);
  EXPECT_EQ(attr(20, 9) & 0xF0, 0);
}

// An instrument of several samples (as XM and IT keep them): a row for each further
// sample under the instrument's, with the sample's own name and figures, and the mark on
// the sample that sounds.
TEST_F(Views, InstrumentsWithSeveralSamplesListEachSample) {
  playTo(knownSong(), 0, 1);
  xmp_module module = *decoder.module().mod;
  xmp_sample samples[3] = {};
  std::snprintf(samples[0].name, sizeof samples[0].name, "%s", "piano low");
  std::snprintf(samples[1].name, sizeof samples[1].name, "%s", "piano high");
  std::snprintf(samples[2].name, sizeof samples[2].name, "%s", "hat");
  samples[0].len = 1000;
  samples[1].len = 2000;
  samples[1].flg = XMP_SAMPLE_LOOP;
  samples[1].lps = 500;
  samples[1].lpe = 1500;
  samples[2].len = 300;
  xmp_subinstrument piano[2] = {}, hat[1] = {};
  piano[0].vol = 64, piano[0].fin = -16, piano[0].sid = 0;
  piano[1].vol = 40, piano[1].fin = 8, piano[1].sid = 1;
  hat[0].vol = 20, hat[0].sid = 2;
  xmp_instrument instruments[2] = {};
  std::snprintf(instruments[0].name, sizeof instruments[0].name, "%s", "grand piano");
  instruments[0].nsm = 2;
  instruments[0].sub = piano;
  std::snprintf(instruments[1].name, sizeof instruments[1].name, "%s", "hi-hat");
  instruments[1].nsm = 1;
  instruments[1].sub = hat;
  module.ins = 2;
  module.smp = 3;
  module.xxi = instruments;
  module.xxs = samples;
  xmp_module_info info = decoder.module();
  info.mod = &module;
  xmp_frame_info frame{};
  xmp_channel_info& sounding = frame.channel_info[2];
  sounding.period = 1000, sounding.instrument = 0, sounding.sample = 1, sounding.volume = 64;
  const ViewInput in{info, frame, 4, {}};

  const std::vector<InstrumentRow> rows = instrumentRows(module);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].instrument, 0);
  EXPECT_EQ(rows[1].sub, 1);
  EXPECT_EQ(soundingChannel(in, rows[0]), -1);
  EXPECT_EQ(soundingChannel(in, rows[1]), 2);
  int top = 0;
  drawInstrumentsView(kBody, in, 2, top);
  EXPECT_EQ(cells(0, 8, 72),
            "    01 grand piano                         1000       -       -  64  -16");
  EXPECT_EQ(cells(0, 9, 72),
            " 3\x0e      piano high                        2000     500    1000  40   +8");
  EXPECT_EQ(cells(0, 10, 72),
            "    02 hi-hat                               300       -       -  20   +0");
  EXPECT_EQ(row(11).find_first_not_of(' '), std::string::npos);
}

TEST_F(Views, InstrumentListScrollsWithItsCursor) {
  playTo(knownSong(), 0, 1);
  int top = 0;
  drawInstrumentsView(kBody, input(), 30, top);  // a MOD has 31 instruments
  EXPECT_EQ(top, 31 - 17);
  EXPECT_EQ(cells(4, 24, 2), "1F");
  EXPECT_EQ(cells(4, 8, 2), "0F");
}

TEST_F(Views, ChannelsShowInstrumentNoteLevelPanEffectAndMute) {
  playTo(knownSong(), 0, 8);
  ViewInput in = input();
  in.muted.set(2);
  int top = 0;
  drawChannelsView(kBody, in, 0, top);
  EXPECT_EQ(row(7).substr(0, 32), " 1 01 lead: greetings to all C-5");
  EXPECT_NE(row(7).find("█"), std::string::npos) << row(7);
  EXPECT_NE(row(7).find("l■····r"), std::string::npos) << row(7);  // hard left
  EXPECT_NE(row(8).find("l····■r vibrato"), std::string::npos) << row(8);
  EXPECT_NE(row(9).find("muted"), std::string::npos) << row(9);
  EXPECT_EQ(row(10).find("muted"), std::string::npos) << row(10);
  EXPECT_EQ(row(11).find_first_not_of(' '), std::string::npos);
  // The cursor: channel 1's number on the highlight.
  EXPECT_EQ(attr(1, 7) & 0xF0, kHighlightBackground);
  EXPECT_EQ(attr(1, 8) & 0xF0, 0);
}

TEST_F(Views, ChannelsScrollWhenMoreThanFit) {
  SongPlan plan;
  plan.channels = 32;
  plan.samples = {{"s", 100, 64, 0, 0, 1}};
  playTo(plan, 0, 1);
  int top = 0;
  drawChannelsView(kBody, input(), 0, top);
  EXPECT_EQ(cells(0, 7, 3), " 1 ");
  EXPECT_EQ(cells(0, 24, 3), "18 ");
  drawChannelsView(kBody, input(), 25, top);
  EXPECT_EQ(top, 8);
  EXPECT_EQ(cells(0, 7, 3), " 9 ");
  EXPECT_EQ(cells(0, 24, 3), "26 ");
  drawChannelsView(kBody, input(), 31, top);
  EXPECT_EQ(cells(0, 24, 3), "32 ");
  drawChannelsView(kBody, input(), 20, top);  // back up inside the window: it stays
  EXPECT_EQ(top, 14);
}

TEST(MessageText, WrapsAtBlanksKeepsLineBreaksAndCutsLongWords) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(wrapText("one two three four", 9), (Lines{"one two", "three", "four"}));
  EXPECT_EQ(wrapText("a\r\nb\rc\n\nd\n", 5), (Lines{"a", "b", "c", "", "d"}));
  EXPECT_EQ(wrapText("abcdefghij", 4), (Lines{"abcd", "efgh", "ij"}));
  EXPECT_EQ(wrapText("tab\there", 20), (Lines{"tab here"}));
  EXPECT_EQ(wrapText("\n\n  \n", 20), Lines{});
  EXPECT_EQ(wrapText("x", 0), Lines{});
}

TEST_F(Views, MessageScrollsWithinItsText) {
  playTo(knownSong(), 0, 0);
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
  xmp_module_info module = decoder.module();
  module.comment = text.data();
  const ViewInput in{module, decoder.frame(), 4, {}};
  int top = 0;
  drawMessageView(kBody, in, top);
  EXPECT_EQ(row(7).substr(0, 8), " line 1 ");
  EXPECT_EQ(row(24).substr(0, 9), " line 18 ");
  top = 100;
  drawMessageView(kBody, in, top);
  EXPECT_EQ(top, 12);
  EXPECT_EQ(row(24).substr(0, 9), " line 30 ");

  module.comment = nullptr;
  const ViewInput none{module, decoder.frame(), 4, {}};
  drawMessageView(kBody, none, top);
  EXPECT_EQ(row(7).substr(0, 26), " This song has no message.");
}

}  // namespace
}  // namespace player::test
