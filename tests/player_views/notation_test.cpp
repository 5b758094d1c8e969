// Tracker notation: notes, cells and the effects' names, as a table of cases.

#include <gtest/gtest.h>

#include "player/views/notation.h"

namespace player {
namespace {

// The type alone doesn't settle the name: under 0xE the parameter's high digit picks it, so 0x92
// is a retrigger and 0xC3 a note cut, while 0xA and 0xF need the parameter to tell slide down from
// up and speed from tempo.
TEST(Notation, EffectNamesAndCodes) {
  struct Case {
    int type, parameter;
    const char* name;
    const char* code;
  };
  // Codes aren't unique: vibrato and fine vibrato (0xAC) both start with 4, so the name is what
  // tells them apart.
  const Case cases[] = {
      {0x0, 0x00, "", "..."},
      {0x0, 0x37, "arpeggio", "037"},
      {0x1, 0x02, "porta up", "102"},
      {0x2, 0x03, "porta down", "203"},
      {0x3, 0x10, "tone porta", "310"},
      {0x4, 0x44, "vibrato", "444"},
      {0x5, 0x01, "porta + vol slide", "501"},
      {0x6, 0x10, "vibrato + vol slide", "610"},
      {0x7, 0x22, "tremolo", "722"},
      {0x8, 0x80, "set panning", "880"},
      {0x9, 0x10, "sample offset", "910"},
      {0xA, 0x0F, "volume slide down", "A0F"},
      {0xA, 0x20, "volume slide up", "A20"},
      {0xB, 0x01, "position jump", "B01"},
      {0xC, 0x20, "set volume", "C20"},
      {0xD, 0x00, "pattern break", "D00"},
      {0xE, 0x12, "fine porta up", "E12"},
      {0xE, 0x60, "pattern loop", "E60"},
      {0xE, 0x92, "retrigger", "E92"},
      {0xE, 0xC3, "note cut", "EC3"},
      {0xE, 0xD2, "note delay", "ED2"},
      {0xF, 0x06, "set speed", "F06"},
      {0xF, 0x7D, "set tempo", "F7D"},
      {0x10, 0x40, "global volume", "G40"},
      {0x14, 0x00, "key off", "K00"},
      {0x19, 0x0F, "panning slide", "P0F"},
      {0x1B, 0x33, "multi retrigger", "R33"},
      {0x1D, 0x11, "tremor", "T11"},
      {0x21, 0x15, "extra fine porta", "X15"},
      {0xA3, 0x03, "set speed", "F03"},  // S3M/IT speed
      {0xAB, 0x96, "set tempo", "F96"},
      {0xAC, 0x24, "fine vibrato", "424"},
      {0x8A, 0x12, "panbrello", "Y12"},
      {0xEE, 0x01, "effect EE", "?01"},  // none libxmp names
  };
  for (const Case& c : cases) {
    // std::hex stays set for both values, so a failure is traced as the table writes it, such as
    // a3 3.
    SCOPED_TRACE(testing::Message() << std::hex << c.type << " " << c.parameter);
    EXPECT_EQ(effectName(c.type, c.parameter), c.name);
    EXPECT_EQ(effectCode(c.type, c.parameter), c.code);
  }
}

// Note numbers count semitones from C-0: 61 is 5 * 12 + 1, hence C#5. Numbers outside 0 to 119
// give dashes.
TEST(Notation, NotesAndCells) {
  char name[4];
  noteName(0, name);
  EXPECT_STREQ(name, "C-0");
  noteName(61, name);
  EXPECT_STREQ(name, "C#5");
  noteName(119, name);
  EXPECT_STREQ(name, "B-9");
  noteName(120, name);
  EXPECT_STREQ(name, "---");
  noteName(-1, name);
  EXPECT_STREQ(name, "---");

  xmp_event event{};
  EXPECT_EQ(cellText(event), "... .. .. ...");
  // An event's note is one above noteName's number, leaving 0 for no note: 61 here is C-5, not
  // C#5.
  event = {61, 1, 0, 0xA, 0x0F, 0, 0, 0};
  EXPECT_EQ(cellText(event), "C-5 01 .. A0F");
  // Instrument and volume print in hex: 31 as 1F, 64 as 40.
  event = {XMP_KEY_OFF, 0x1F, 65, 0, 0, 0, 0, 0};  // volume column 64 is stored as 65
  EXPECT_EQ(cellText(event), "=== 1F 40 ...");
  // Stored volume 1 means volume 0 and prints 00; stored 0 means none and prints dots.
  event = {XMP_KEY_CUT, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(cellText(event), "^^^ .. 00 ...");
  event = {XMP_KEY_FADE, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(eventNote(event), "~~~");
  // No effect of its own: the volume column's effect is the one named.
  event = {0, 0, 0, 0, 0, 0x4, 0x12, 0};
  EXPECT_EQ(eventEffectName(event), "vibrato");
}

}  // namespace
}  // namespace player
