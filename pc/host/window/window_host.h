#pragma once
// The window host: the stand-in PC's screen in an SDL window, keys and mouse from it.

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/host/child_terminal/pty_run.h"
#include "pc/host/pacer.h"
#include "pc/host/render.h"
#include "pc/host/window/input_translator.h"
#include "pc/host/window/screen_scaler.h"
#include "pc/host/window/sdl_handles.h"
#include "pc/video.h"

namespace pc::window {

class WindowHost final : public Host {
 public:
  // Opens the window titled `title`; nullptr when SDL finds no display to open it on.
  // Closing the window ends the program normally, leaving `closeNotice` on standard
  // output; without one (nullptr) it ends the program as a hang-up does. With
  // `closeBreaks` it hides the window and is Ctrl-Break instead: the program ends itself.
  static std::unique_ptr<WindowHost> open(const std::string& title,
                                          const char* closeNotice = nullptr,
                                          bool closeBreaks = false);
  ~WindowHost() override;

  void idle() override;
  void present() override;
  uint64_t milliseconds() override;
  void waitUntil(uint64_t deadline) override;
  void waitForInput(uint64_t deadline) override;
  void suspend() override;
  void resume() override;
  // The child draws inside the window, on a terminal of its own; the window stays.
  ChildRunner& childRunner() override { return runner_; }
  [[noreturn]] void endProgram(int exitCode, std::string_view message) override;

  // The program's pace (pc/host/pacer.h): while it watches the clock idle() blocks at
  // most Pacing::kClockWaitMs; otherwise until an event comes or something on the
  // screen is due to blink.
  // Half periods of the text cursor's and of blinking characters' blink.
  static constexpr int kCursorBlinkMs = 233;
  static constexpr int kCharBlinkMs = 467;

 private:
  WindowHost(SdlWindow window, const char* closeNotice, bool closeBreaks);
  void wait(uint64_t deadline, bool untilInput);

  // Waits for an event (up to `waitMs`; negative: as long as it takes; 0: not at all),
  // then handles all that are queued. True when an event brought input or asked for a
  // redraw.
  bool pump(int waitMs);
  // Alt+Enter: desktop full screen and back. True when `event` was that key.
  bool fullScreenKey(const SDL_Event& event);
  // Size, exposure, device reset and close while a child runs; false when closed.
  bool windowEvent(const SDL_Event& event);
  bool needsRender(const Video& v);
  bool needsPresent(const Video& v);
  // Shows `source` when it has something to show (the PC's video, or a child's screen).
  void present(Video& source);
  // The mouse pointer shows over the PC's own screen alone: in graphics always, in text
  // once the mouse has been in the window.
  bool ownsPointer(const Video& v) const {
    return &v == &video() && (v.graphics() || input_.pointerKnown());
  }
  // Renders what `v`'s damage (and the pointer's and the blink's changes) touched into
  // the window's picture, scales those rows and shows them; everything after a size,
  // mode or palette change. Clears the damage.
  void drawScreen(Video& v);
  // The damaged `rows` of `v` rendered into the scaler (graphics) or the picture; the
  // picture rows to load then, `load` among them.
  PixelRows render(const Video& v, const PixelRows& rows, bool all, PixelRows load);
  // Picture rows `load` into the scaler.
  void loadRendered(const PixelRows& load);
  // The text cursor over the scaled screen, in its blink phase.
  void drawCursor(const Video& v);
  // The scaled `bands` written into the window's surface and shown.
  void show(SDL_Surface* surface, const std::vector<Band>& bands, bool all);
  PixelRows damagedRows(const Video& v);
  // Which of the text rows just rendered hold blinking characters.
  void noteBlinkingRows(const Video& v, const PixelRows& rendered);
  bool prepareSurface(SDL_Surface* surface);
  void updateViewport();
  // How long idle() may block: -1 when only an event can change the screen.
  int waitBound() const;
  // Until the next phase of what blinks on the screen shown: -1 when nothing blinks.
  int blinkBound() const;
  // What the child's runner needs of the window, and the window after the child.
  PtyRunHooks childHooks();
  void childDone(bool closed);
  // SDL's own milliseconds: the clock its event waits count in.
  static uint64_t now() { return SDL_GetTicks64(); }
  void close();
  // Ends the process: the window hidden, `text` on standard output, `exitCode`.
  [[noreturn]] void leave(int exitCode, std::string_view text);
  // The user closed the window: the program's close notice and 0, or a hang-up.
  [[noreturn]] void windowClosed();
  [[noreturn]] void hangUp();

  // What the program has changed, to tell whether it is still drawing.
  struct Settle {
    size_t cells = 0, pixelRows = 0;
    bool all = false, palette = false, cursor = false, pointer = false;
    int x = 0, y = 0;
    friend bool operator==(const Settle&, const Settle&) = default;
  };
  Settle settleState() const;

  SdlWindow window_;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // the size before full screen
  std::string closeNotice_;
  bool closeEndsNormally_ = false;
  bool closeBreaks_ = false;
  // The screen is scaled straight into the window's surface when its pixels have 8-bit
  // channels in 32 bits; otherwise into `canvas_`, which is converted as it is copied.
  SdlSurface canvas_;
  bool direct_ = true;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  uint32_t surfaceFormat_ = 0;
  Rect dest_;
  ScreenScaler scaler_;
  std::unique_ptr<Frame> frame_ = std::make_unique<Frame>();
  InputTranslator input_;
  bool redraw_ = true;
  const Video* shown_ = nullptr;  // the screen source shown last
  bool pointerDrawn_ = false;
  PixelRows pointerRows_;                // where the pointer was drawn
  std::vector<SDL_Rect> rects_;          // the rectangles of a frame, kept from frame to frame
  std::bitset<Video::kRows> blinkRows_;  // text rows with blinking characters
  bool cursorBlinks_ = false;            // text mode with the cursor shown
  bool charsBlink_ = false;              // text mode with blinking cells (no bright backgrounds)
  bool cursorPhase_ = true, charPhase_ = true;
  int cursorTop_ = -1;  // the screen row where the cursor's drawn top is, or -1
  Pacer<Settle> pacer_;
  int holdPolls_ = 0;  // polls left before events after a button press are applied
  int lastKeyCount_ = 0;
  PtyRunner runner_{childHooks()};
};

}  // namespace pc::window
