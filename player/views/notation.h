#pragma once
// How a tracker user reads a song: notes as "C-4", a pattern cell as "C-4 01 .. A0F"
// (note, instrument, volume column, effect, each dotted where empty) and the effect a
// channel runs named in words ("vibrato", "volume slide down"). From libxmp's events,
// whose effect numbers are libxmp's own (the Protracker ones 0-F as in a MOD file, the
// Fasttracker ones from 16 on, the others libxmp's).

#include <xmp.h>

#include <string>

namespace player {

// "C-4", "F#2", or "---" for none (libxmp's note numbers, 0 is C-0).
void noteName(int note, char out[4]);

// The note column of an event: "C-4", "===" for a key off, "^^^" for a cut, "~~~" for a
// fade, "..." for none (events count notes from 1).
std::string eventNote(const xmp_event& event);
// The effect column: a letter or digit and two hex digits ("A0F", "E93"), "..." for none.
std::string effectCode(int type, int parameter);
// The whole cell, 13 columns: "C-4 01 .. A0F".
std::string cellText(const xmp_event& event);

// The effect in words, empty for none.
std::string effectName(int type, int parameter);
// The effect an event runs: its own, or where it has none the second (a volume column
// effect).
std::string eventEffectName(const xmp_event& event);

}  // namespace player
