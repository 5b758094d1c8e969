#pragma once
// Shows the graphics screen as a picture in a terminal that draws pictures: sixel, or
// the kitty graphics protocol. The picture fills the terminal's cells at the 4:3 shape,
// scaled as the window host scales it (sharp at whole multiples), with the mouse
// pointer drawn in. Only what changed goes out: with sixel the runs of changed rows,
// each from the top of the text row where it starts and over the cells whose columns
// changed in it; with the kitty protocol the strips
// of one text row that changed, each a picture of its own replaced in place.

#include <memory>
#include <string>
#include <vector>

#include "pc/host/render.h"
#include "pc/host/terminal/sixel_picture.h"
#include "pc/host/window/screen_geometry.h"
#include "pc/host/window/screen_scaler.h"
#include "pc/video.h"

namespace pc::term {

// What the terminal said of its pictures; 0 where it said nothing.
struct PictureAbilities {
  enum class Protocol : uint8_t { Sixel, Kitty };
  Protocol protocol = Protocol::Sixel;
  int colourRegisters = 0;
  int maxWidth = 0, maxHeight = 0;    // the largest sixel picture
  int cellWidth = 0, cellHeight = 0;  // a cell in pixels
  int areaWidth = 0, areaHeight = 0;  // the text area in pixels
  bool pixelMouse = false;            // SGR mouse reports in pixels (?1016)
};

// Whether the library the terminal's pictures are made with loads (libsixel for sixel;
// kitty pictures go unpacked without zlib); `why` tells what failed.
bool picturesLoadable(const PictureAbilities& abilities, std::string& why);

// Each output pixel's screen pixel when `source` screen pixels become `size`: the one
// that weighs most in the window host's taps, so that whole multiples are exact and in
// between only the pixel across a seam differs from the window. A sixel picture so keeps
// the screen's own colours.
std::vector<int> nearestSource(int source, int size);

class PicturePresenter {
 public:
  // A cell's size when the terminal tells none.
  static constexpr int kDefaultCellWidth = 8, kDefaultCellHeight = 16;
  // Sixel pictures on the screen at most, the whole one among them, before it is sent
  // again: xterm keeps 16 and drops the topmost first, which would take the whole
  // picture with it (it then shows what it redraws, after another window covered it,
  // without it). Those before the whole one are scrolled off, so dropped first.
  static constexpr int kMaxPictures = 16;

  explicit PicturePresenter(const PictureAbilities& abilities);

  // The terminal's size in cells, and in pixels where it tells (0 otherwise).
  void resize(int columns, int rows, int pixelWidth = 0, int pixelHeight = 0);
  // A cell's size told later (an answer that came after the question's wait).
  void setCellSize(int width, int height);
  // The largest sixel picture told again (after a resize, the terminal's limit may be
  // its window's size); true when the terminal told one before, so that it is worth
  // asking again.
  void setMaxSize(int width, int height);
  bool toldMaxSize() const { return abilities_.maxWidth > 0; }

  // Appends what brings the terminal's picture up to date with `video`'s graphics
  // screen and the mouse pointer, then forgets the damage it used (the caller clears
  // the video damage).
  void paint(const Video& video, std::string& out);
  // Everything again at the next paint (after text was shown, a child ran, a resize).
  void invalidate() { all_ = true; }
  // Appends what takes the picture off the screen.
  void clear(std::string& out);
  bool showing() const { return showing_; }

  // Where a mouse report shows on the screen, in its pixels: `pixels` reports are
  // pixels of the text area, others 0-based cells.
  window::ScreenPoint screenPoint(int x, int y, bool pixels) const;

  // The picture's rectangle in the text area's pixels, and the cell size in use.
  const window::Rect& place() const { return place_; }
  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }

 private:
  void layout();
  // The screen rows to send again: damage, palette, the pointer where it was and is.
  PixelRows changedRows(const Video& video) const;
  void takeScreen(const Video& video, const PixelRows& rows);
  // Screen columns [first, last) of one row.
  struct Span {
    int first = 0, last = 0;
    bool empty() const { return first >= last; }
  };
  // Appends the pictures of the changed spans; how many.
  int paintSixel(const std::vector<Span>& spans, std::string& out);
  // The screen cleared for the whole picture.
  void startOver(std::string& out);
  void paintKitty(const Video& video, const PixelRows& rows, std::string& out);

  PictureAbilities abilities_;
  int columns_ = 80, rows_ = 24;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  int areaWidth_ = 0, areaHeight_ = 0;  // the cells the picture may fill, in pixels
  int cellWidth_ = kDefaultCellWidth, cellHeight_ = kDefaultCellHeight;
  window::Rect place_;
  bool all_ = true;
  bool showing_ = false;
  int picturesShown_ = 0;   // sixel pictures sent since the whole one, itself among them
  PixelRows pointerShown_;  // the rows the pointer was drawn over

  // Sixel: the screen as colour indexes (16 and 17 the pointer's white and black), each
  // output pixel's screen column and row, and the palette.
  std::vector<uint8_t> indexes_;
  std::vector<uint8_t> shown_;  // the indexes as the terminal shows them
  std::vector<int> sourceColumn_, sourceRow_;
  std::vector<Rgb> palette_;
  std::vector<uint8_t> band_;
  std::unique_ptr<SixelPicture> sixel_;

  // Kitty: the window host's own scaler, so that the picture is the window's.
  std::unique_ptr<Frame> frame_;
  window::ScreenScaler scaler_;
  std::vector<uint32_t> packed_;  // the scaled picture as the scaler writes it
  std::vector<uint8_t> strip_;
};

}  // namespace pc::term
