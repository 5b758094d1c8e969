// Where the displays sit: every answer set and channel count gives displays that stack
// inside the body without overlapping, and boxes that hold every channel.

#include <gtest/gtest.h>

#include "player/displays/layout.h"

namespace player {
namespace {

bool inside(CellRect inner, CellRect outer) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.columns <= outer.left + outer.columns &&
         inner.top + inner.rows <= outer.top + outer.rows;
}

bool overlap(CellRect a, CellRect b) {
  return a.left < b.left + b.columns && b.left < a.left + a.columns && a.top < b.top + b.rows &&
         b.top < a.top + a.rows;
}

TEST(Layout, EveryAnswerSetStacksInsideTheBody) {
  for (int number = 0; number < 16; ++number) {
    const pkg::Answers answers = pkg::answersOf(number);
    for (int channels : {1, 4, 6, 8, 16, 32, 64, 100}) {
      SCOPED_TRACE(testing::Message() << "variant " << number << ", " << channels << " channels");
      const DisplayLayout layout = layoutDisplays(answers, kBody, channels);
      EXPECT_EQ(layout.oscilloscope.empty(), !answers.oscilloscope);
      EXPECT_EQ(layout.channels.empty(), !answers.channelOscilloscopes);
      EXPECT_EQ(layout.analyser.empty(), !answers.spectrumAnalyser);
      // Top down in this order, full width, together the whole body.
      int top = kBody.top;
      for (const CellRect& r : {layout.oscilloscope, layout.channels, layout.analyser}) {
        if (r.empty()) continue;
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.left, kBody.left);
        EXPECT_EQ(r.columns, kBody.columns);
        EXPECT_GE(r.rows, 4);
        top += r.rows;
      }
      const bool any =
          answers.oscilloscope || answers.channelOscilloscopes || answers.spectrumAnalyser;
      EXPECT_EQ(top, any ? kBody.top + kBody.rows : kBody.top);
      // One box a channel, up to 64, inside the channel area, none overlapping.
      const size_t boxes = answers.channelOscilloscopes ? std::min(channels, 64) : 0;
      ASSERT_EQ(layout.channelBoxes.size(), boxes);
      for (size_t i = 0; i < boxes; ++i) {
        const CellRect& box = layout.channelBoxes[i];
        EXPECT_TRUE(inside(box, layout.channels)) << i;
        EXPECT_GE(box.columns, 3);
        EXPECT_GE(box.rows, 1);
        for (size_t j = 0; j < i; ++j)
          EXPECT_FALSE(overlap(box, layout.channelBoxes[j])) << i << " " << j;
      }
    }
  }
}

TEST(Layout, ChannelGridsFitTheirChannels) {
  const pkg::Answers channelsOnly = pkg::answersOf(4);
  struct Case {
    int channels, columns, rows;
  };
  // The whole body (80 x 18) for the channels: boxes close to 2.5 : 1 in pixels.
  for (const Case& c : {Case{4, 2, 2}, Case{8, 3, 3}, Case{32, 6, 6}}) {
    const DisplayLayout layout = layoutDisplays(channelsOnly, kBody, c.channels);
    ASSERT_EQ(layout.channelBoxes.size(), static_cast<size_t>(c.channels));
    EXPECT_EQ(layout.channelBoxes[0].columns, 80 / c.columns) << c.channels;
    EXPECT_EQ(layout.channelBoxes[0].rows, 18 / c.rows) << c.channels;
    // Left to right, then down.
    EXPECT_EQ(layout.channelBoxes[1].top, layout.channelBoxes[0].top);
    EXPECT_EQ(layout.channelBoxes[c.columns].left, kBody.left);
  }
  // All three with many channels: the channel scopes get the larger share.
  const DisplayLayout all = layoutDisplays(pkg::answersOf(15), kBody, 32);
  EXPECT_GT(all.channels.rows, all.oscilloscope.rows);
  EXPECT_GT(all.channels.rows, all.analyser.rows);
  EXPECT_TRUE(layoutDisplays(pkg::answersOf(15), {}, 4).channelBoxes.empty());
}

}  // namespace
}  // namespace player
