/*
 * Runs the displays from one heard frame, filling each canvas and then showing it. The layout is
 * fixed in cells when the object is made, but the canvases are sized at draw time, because the
 * dots in a cell depend on the video mode. The analyser's falling levels also need the song time
 * of the frame before, which is kept here.
 */
#include "player/displays/displays.h"

#include "player/displays/views.h"

namespace player {
namespace {

// Without the song's clock, a frame is taken as a thirtieth of a second.
constexpr float kDefaultFrameSeconds = 1.0f / 30;

}  // namespace

DisplayClass displayClassOf(const pc::Video& video) {
  if (video.graphics()) return DisplayClass::Graphics;
  return video.mode() == pc::kModeMonoText ? DisplayClass::MonoText : DisplayClass::ColourText;
}

Displays::Displays(const pkg::Answers& answers, CellRect body, int channels)
    : on_(answers), layout_(layoutDisplays(answers, body, channels)) {
  if (!layout_.analyser.empty()) spectrum_ = std::make_unique<Spectrum>();
}

Displays::~Displays() = default;

void Displays::resetCanvases(DisplayClass display, pc::DotShape dotCells) {
  class_ = display;
  dotCells_ = dotCells;
  oscilloscope_.reset(layout_.oscilloscope, display, dotCells);
  channels_.reset(layout_.channels, display, dotCells);
  analyser_.reset(layout_.analyser, display, dotCells);
}

float Displays::secondsSinceLast(const HeardFrame& heard) {
  if (!heard.frame) return kDefaultFrameSeconds;
  const int now = heard.frame->time;
  // The first frame, and a jump back (to an earlier order), fall by nothing.
  const float seconds = lastTime_ < 0 || now < lastTime_ ? 0.0f : (now - lastTime_) / 1000.0f;
  // Stored after a jump back too, so that the next frame measures from the new place: times of
  // 5000, 2000 and 2033 ms give 0 s for the jump and then 0.033 s.
  lastTime_ = now;
  return seconds;
}

void Displays::draw(pc::Video& video, const HeardFrame& heard) {
  if (!any()) return;
  const DisplayClass display = displayClassOf(video);
  // class_ is empty until the first draw, so this also sizes the canvases before anything is drawn
  // on them.
  if (class_ != display || dotCells_ != video.dotShape()) resetCanvases(display, video.dotShape());
  if (!layout_.oscilloscope.empty()) {
    drawOscilloscope(oscilloscope_, heard.output, heard.rate);
    oscilloscope_.show(video);
  }
  if (!layout_.channels.empty()) {
    drawChannelScopes(channels_, layout_.channelBoxes, heard);
    channels_.show(video);
  }
  if (spectrum_) {
    const std::vector<float> levels =
        spectrum_->levels(heard.output, heard.rate, analyserBands(analyser_));
    falling_.update(levels, secondsSinceLast(heard));
    drawAnalyser(analyser_, falling_);
    analyser_.show(video);
  }
}

}  // namespace player
