#pragma once
// The player's displays, as the installed variant's answers choose them: the output's
// oscilloscope, a scope for each channel and the spectrum analyser, in the body of the
// player's screen. Drawn in pixels in the graphics mode and in the text modes with the
// host's dot cells (Braille or sextants) where it has them, else with CP437 half blocks,
// from what the listener hears at this moment.

#include <memory>
#include <optional>

#include "package/variant_format.h"
#include "pc/video.h"
#include "player/analysis/spectrum.h"
#include "player/displays/canvas.h"
#include "player/displays/layout.h"
#include "player/heard_frame.h"

namespace player {

// Made on one thread at a time: the analyser makes its FFT plan then.
class Displays {
 public:
  // `channels`: the song's channel count; `body`: the cells the displays may take.
  Displays(const pkg::Answers& answers, CellRect body, int channels);
  ~Displays();

  // Whether any display is on; with none, draw() leaves the screen alone.
  bool any() const { return on_.oscilloscope || on_.channelOscilloscopes || on_.spectrumAnalyser; }
  const DisplayLayout& layout() const { return layout_; }

  // Draws every display that is on for this moment; called once a frame. Falling bars
  // and peaks fall by the song time since the last call.
  void draw(pc::Video& video, const HeardFrame& heard);

 private:
  void resetCanvases(DisplayClass display, pc::DotShape dotCells);
  float secondsSinceLast(const HeardFrame& heard);

  pkg::Answers on_;
  DisplayLayout layout_;
  std::optional<DisplayClass> class_;
  pc::DotShape dotCells_ = pc::DotShape::None;
  Canvas oscilloscope_, channels_, analyser_;
  std::unique_ptr<Spectrum> spectrum_;
  FallingLevels falling_;
  int lastTime_ = -1;
};

// The class the video is in now.
DisplayClass displayClassOf(const pc::Video& video);

}  // namespace player
