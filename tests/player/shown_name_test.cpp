#include "player/shown_name.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownName, MessagesEscapeWhatWouldActOnTheTerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"Axel F.mod", "Axel F.mod"},
      {"caf\xc3\xa9.mod", "caf\xc3\xa9.mod"},  // UTF-8 stays
      {"tune.mod\n", "tune.mod\\n"},
      {"a\tb", "a\\tb"},
      {"\x1b]0;owned\x07.mod", "\\x1b]0;owned\\x07.mod"},
      {"\x9b"
       "2J.mod",
       "\\x9b2J.mod"},  // a lone C1 byte, not UTF-8
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // C1 control as UTF-8
      {"back\\slash", "back\\\\slash"},
      {"del\x7f", "del\\x7f"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(player::messageName(name), shown) << shown;
}

TEST(ShownName, ScreenNamesAreCodePage437) {
  EXPECT_EQ(player::screenName("caf\xc3\xa9.mod"), "caf\x82.mod");
  EXPECT_EQ(player::screenName("\xe2\x82\xac.mod"), "?.mod");  // the euro sign: none
  EXPECT_EQ(player::screenName("bad\xff.mod"), "bad?.mod");
  EXPECT_EQ(player::screenName("nl\n"), "nl\n");  // a byte the screen shows as its glyph
}

TEST(ShownName, DosSpellingOfAnArgument) {
  EXPECT_EQ(player::dosSpelling("CAF\xc3\x89"), "CAF\x90");
  EXPECT_EQ(player::dosSpelling("ROBOT"), "ROBOT");
  EXPECT_EQ(player::dosSpelling("CAF\x90"), "CAF\x90");  // raw code page 437 taken as it is
}

}  // namespace
