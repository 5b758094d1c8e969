// The views' keys: which view each brings, the cursor's moves and the commands for the
// channel at the cursor, and the keys the views leave to the player.

#include <gtest/gtest.h>

#include "player/views/view_set.h"
#include "tests/player_views/song_at.h"

namespace player::test {
namespace {

constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kPageUp = 0x4900, kPageDown = 0x5100;
constexpr uint16_t kTab = 9, kShiftTab = 0x0F00, kEnter = 13, kF1 = 0x3B00;

class ViewKeys : public SongAt {};

TEST_F(ViewKeys, EachKeyBringsItsViewAndAgainTheFirst) {
  playTo(knownSong(), 0, 0);
  struct Case {
    uint16_t key;
    View view;
  };
  const Case cases[] = {{'c', View::Channels}, {'t', View::Pattern}, {'i', View::Instruments},
                        {'m', View::Message},  {'?', View::Help},    {kF1, View::Help},
                        {'T', View::Pattern}};
  for (bool displays : {false, true}) {
    const View first = displays ? View::Displays : View::Channels;
    for (const Case& c : cases) {
      ViewSet views(decoder.module(), 4, displays);
      EXPECT_EQ(views.shown(), first);
      EXPECT_TRUE(views.key(c.key));
      EXPECT_EQ(views.shown(), c.view);
      EXPECT_TRUE(views.key(c.key));
      EXPECT_EQ(views.shown(), c.view == first ? c.view : first);
    }
  }
}

TEST_F(ViewKeys, PlayerKeysAreLeftToThePlayer) {
  playTo(knownSong(), 0, 0);
  ViewSet views(decoder.module(), 4, false);
  for (uint16_t key :
       {uint16_t{27},  uint16_t{'q'}, uint16_t{' '},    uint16_t{0x4B00}, uint16_t{0x4D00},
        uint16_t{'+'}, uint16_t{'-'}, uint16_t{'1'},    uint16_t{'0'},    uint16_t{'u'},
        uint16_t{'['}, uint16_t{']'}, uint16_t{0x4700}, uint16_t{'l'},    uint16_t{'n'},
        uint16_t{'p'}, uint16_t{'<'}, uint16_t{'>'},    uint16_t{'('},    uint16_t{')'}}) {
    EXPECT_FALSE(views.key(key)) << key;
  }
  // With the displays alone there is no cursor: its keys go on too.
  ViewSet displays(decoder.module(), 4, true);
  for (uint16_t key : {kUp, kDown, kPageUp, kEnter, uint16_t{'s'}}) {
    EXPECT_FALSE(displays.key(key)) << key;
  }
  EXPECT_FALSE(displays.takeCommand());
}

TEST_F(ViewKeys, CursorMovesWithinTheChannelsAndGivesMuteAndSolo) {
  playTo(knownSong(), 0, 0);
  ViewSet views(decoder.module(), 32, false);
  EXPECT_EQ(views.cursor(), 0);
  EXPECT_TRUE(views.key(kUp));
  EXPECT_EQ(views.cursor(), 0);
  views.key(kDown);
  views.key(kTab);
  EXPECT_EQ(views.cursor(), 2);
  views.key(kShiftTab);
  EXPECT_EQ(views.cursor(), 1);
  views.draw(kBody, ViewInput{decoder.module(), decoder.frame(), 32, {}});
  views.key(kPageDown);  // a page is the view's 18 rows
  EXPECT_EQ(views.cursor(), 19);
  views.key(kPageDown);
  EXPECT_EQ(views.cursor(), 31);
  EXPECT_TRUE(views.key(kEnter));
  EXPECT_EQ(views.takeCommand(), (Command{Command::Kind::ToggleMute, 31}));
  EXPECT_FALSE(views.takeCommand()) << "a command is taken once";
  views.key(kPageUp);
  EXPECT_TRUE(views.key('s'));
  EXPECT_EQ(views.takeCommand(), (Command{Command::Kind::Solo, 13}));
  // The pattern view shares the cursor, and pages by its window of channels.
  views.key('t');
  EXPECT_TRUE(views.key('s'));
  EXPECT_EQ(views.takeCommand(), (Command{Command::Kind::Solo, 13}));
  views.draw(kBody, ViewInput{decoder.module(), decoder.frame(), 32, {}});
  views.key(kPageDown);
  EXPECT_EQ(views.cursor(), 18);
  // No channel cursor in the other views.
  views.key('i');
  EXPECT_FALSE(views.key('s'));
  EXPECT_FALSE(views.key(kEnter));
  EXPECT_FALSE(views.takeCommand());
}

}  // namespace
}  // namespace player::test
