/*
 * Turns libxmp's events into the text a tracker shows. cellText joins the note, instrument, volume
 * and effect columns with single blanks into a string of fixed width, so a caller can cut it by
 * position. effectCode gives an effect's short form and effectName its words; both take the low
 * numbers by position and look the rest up in kOthers. Nothing here keeps state between calls.
 */
#include "player/views/notation.h"

#include <cstdio>

namespace player {

namespace {

// libxmp's effect numbers beyond the Protracker and Fasttracker ones that a player
// shows: what each does, and the letter of the Protracker or Fasttracker effect that
// does the same.
struct OtherEffect {
  int type;
  char letter;
  const char* name;
};
// otherEffect returns the first match, so a type belongs here once. The lowest, 0x80, lies above
// the numbers that effectCode and effectName handle by position, so none of these is hidden by
// them.
constexpr OtherEffect kOthers[] = {
    {0x80, 'V', "channel volume"},      {0x81, 'A', "channel vol slide"},
    {0x82, 'A', "channel fine vslide"}, {0x84, 'Z', "filter cutoff"},
    {0x85, 'Z', "filter resonance"},    {0x87, 'F', "set tempo"},
    {0x88, 'E', "row delay"},           {0x89, 'P', "panning slide"},
    {0x8a, 'Y', "panbrello"},           {0x8b, 'E', "panbrello waveform"},
    {0x8c, '9', "high offset"},         {0x8d, '8', "surround"},
    {0x8e, 'D', "pattern break"},       {0x8f, 'E', "reverse"},
    {0xa0, 'A', "volume slide up"},     {0xa1, 'A', "volume slide down"},
    {0xa3, 'F', "set speed"},           {0xa4, 'A', "volume slide"},
    {0xa5, 'A', "fine volume slide"},   {0xa6, 'E', "set finetune"},
    {0xab, 'F', "set tempo"},           {0xac, '4', "fine vibrato"},
    {0xad, 'E', "fine vol slide up"},   {0xae, 'E', "fine vol slide down"},
    {0xaf, 'E', "fine porta up"},       {0xb0, 'E', "fine porta down"},
    {0xb3, 'E', "pattern delay"},       {0xb4, '0', "arpeggio"},
    {0xb5, 'P', "panning slide"},       {0xc0, 'A', "volume slide up"},
    {0xc1, 'A', "volume slide down"},   {0xc2, 'E', "fine vol slide up"},
    {0xc3, 'E', "fine vol slide down"},
};

const OtherEffect* otherEffect(int type) {
  for (const OtherEffect& e : kOthers) {
    if (e.type == type) return &e;
  }
  return nullptr;
}

// Protracker's E effects by their first digit.
constexpr const char* kExtended[16] = {
    "filter",           "fine porta up", "fine porta down",   "glissando",
    "vibrato waveform", "set finetune",  "pattern loop",      "tremolo waveform",
    "set panning",      "retrigger",     "fine vol slide up", "fine vol slide down",
    "note cut",         "note delay",    "pattern delay",     "invert loop",
};

// Fasttracker's effects from G (16) on; empty where it has none.
// clang-format off
constexpr const char* kFasttracker[18] = {
    "global volume", "global vol slide", "", "", "key off", "envelope position",
    "",              "",                 "", "panning slide", "", "multi retrigger",
    "",              "tremor",           "", "",              "", "extra fine porta",
};
// clang-format on

std::string slideName(const char* what, int parameter) {
  // The high digit wins where both are set: 0x42 gives "up", 0x04 "down", and 0x00 the bare name.
  if (parameter >> 4) return std::string(what) + " up";
  if (parameter & 15) return std::string(what) + " down";
  return what;
}

}  // namespace

void noteName(int note, char out[4]) {
  static constexpr const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                             "F#", "G-", "G#", "A-", "A#", "B-"};
  // Notes 0 to 119 are octaves 0 to 9, so a name is two characters, one digit and the NUL, just
  // the four bytes of `out`. Note 120 would need two digits.
  if (note < 0 || note >= 120) {
    std::snprintf(out, 4, "---");
    return;
  }
  // Note 54 gives "F#4": 54 % 12 is 6 and 54 / 12 is 4.
  std::snprintf(out, 4, "%s%d", kNames[note % 12], note / 12);
}

std::string eventNote(const xmp_event& event) {
  // The key codes have to be picked out first, as noteName would turn them into "---".
  switch (event.note) {
    case 0: return "...";
    case XMP_KEY_OFF: return "===";
    case XMP_KEY_CUT: return "^^^";
    case XMP_KEY_FADE: return "~~~";
    default: break;
  }
  char name[4];
  noteName(event.note - 1, name);
  return name;
}

std::string effectCode(int type, int parameter) {
  // An arpeggio with parameter 0 does nothing, so this pair stands for an empty column; type 0
  // with 0x37 is "037".
  if (type == 0 && parameter == 0) return "...";
  // Stays for a type that neither the two ranges nor kOthers know.
  char letter = '?';
  if (type < 16) {
    letter = "0123456789ABCDEF"[type];
  } else if (type < 16 + 20) {
    // Types 16 to 35 run from 'G' to 'Z': 27 gives 'R'.
    letter = static_cast<char>('G' + type - 16);
  } else if (const OtherEffect* other = otherEffect(type)) {
    letter = other->letter;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%c%02X", letter, parameter & 0xFF);
  return text;
}

std::string cellText(const xmp_event& event) {
  char instrument[4] = "..";
  if (event.ins) std::snprintf(instrument, sizeof instrument, "%02X", event.ins & 0xFF);
  // The volume column holds the volume plus one; 0 is none.
  char volume[4] = "..";
  // A volume of 0 arrives as 1 and shows as "00", apart from the dots of an empty column; 65 shows
  // as "40".
  if (event.vol) std::snprintf(volume, sizeof volume, "%02X", (event.vol - 1) & 0xFF);
  return eventNote(event) + " " + instrument + " " + volume + " " +
         effectCode(event.fxt, event.fxp);
}

std::string effectName(int type, int parameter) {
  switch (type) {
    case 0x00: return parameter ? "arpeggio" : "";
    case 0x01: return "porta up";
    case 0x02: return "porta down";
    case 0x03: return "tone porta";
    case 0x04: return "vibrato";
    case 0x05: return "porta + vol slide";
    case 0x06: return "vibrato + vol slide";
    case 0x07: return "tremolo";
    case 0x08: return "set panning";
    case 0x09: return "sample offset";
    case 0x0a: return slideName("volume slide", parameter);
    case 0x0b: return "position jump";
    case 0x0c: return "set volume";
    case 0x0d: return "pattern break";
    // The first digit picks the name: 0x93 gives entry 9, "retrigger".
    case 0x0e: return kExtended[(parameter >> 4) & 15];
    case 0x0f: return parameter < 0x20 ? "set speed" : "set tempo";
    default: break;
  }
  // An empty entry falls through to the lookup below and, not being there either, ends as a
  // number: type 18 gives "effect 12". The table stops at 33, two short of the letters in
  // effectCode.
  if (type >= 16 && type < 16 + 18 && kFasttracker[type - 16][0]) {
    return kFasttracker[type - 16];
  }
  if (const OtherEffect* other = otherEffect(type)) return other->name;
  char text[16];
  std::snprintf(text, sizeof text, "effect %02X", type & 0xFF);
  return text;
}

std::string eventEffectName(const xmp_event& event) {
  std::string name = effectName(event.fxt, event.fxp);
  // An arpeggio in the second slot has type 0 and only its parameter set, so either field being
  // nonzero counts.
  if (name.empty() && (event.f2t || event.f2p)) name = effectName(event.f2t, event.f2p);
  return name;
}

}  // namespace player
