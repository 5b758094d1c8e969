#pragma once
// The window host: the stand-in PC's screen in an SDL window, keys and mouse from it.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/host/render.h"
#include "pc/host/window/input_translator.h"

namespace pc::window {

class WindowHost final : public Host {
 public:
  // Opens the window titled `title`; nullptr when SDL finds no display to open it on.
  static std::unique_ptr<WindowHost> open(const std::string& title);
  ~WindowHost() override;

  void idle() override;
  void present() override;
  uint64_t milliseconds() override;
  void waitUntil(uint64_t deadline) override;
  void suspend() override;
  void resume() override;
  // The child draws inside the window, on a terminal of its own; the window stays.
  int runProgram(const std::vector<std::string>& arguments, int& exitCode) override;
  [[noreturn]] void endProgram(int exitCode, std::string_view message) override;

  // Polls in a row without anything happening before idle() blocks on the events.
  static constexpr int kQuietPolls = 4;
  // The longest idle() blocks: briefly while the program watches the clock (it read it
  // since the last wait), so that timer-driven work keeps its pace; long otherwise, since
  // nothing but an event can change what the program sees.
  static constexpr int kClockWaitMs = 10;
  static constexpr int kIdleWaitMs = 1000;
  // Fastest presenting rate while the program keeps drawing.
  static constexpr int kFrameMs = 8;
  // Half periods of the text cursor's and of blinking characters' blink.
  static constexpr int kCursorBlinkMs = 233;
  static constexpr int kCharBlinkMs = 467;

 private:
  WindowHost(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* screen);

  // Waits up to `waitMs` for an event, then handles all that are queued. True when an
  // event brought input or asked for a redraw.
  bool pump(int waitMs);
  // Size, exposure, device reset and close while a child runs; false when closed.
  bool windowEvent(const SDL_Event& event);
  bool needsFullDraw();
  bool needsPresent();
  void presentIfDue();
  void draw();
  void drawScreen(const Rect& dest);
  void updateViewport();
  void recreateTextures();
  void destroyScaled();
  int waitBound();
  static uint64_t now() { return SDL_GetTicks64(); }
  void close();
  [[noreturn]] void hangUp();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* screen_;               // 640x350, the screen as rendered
  SDL_Texture* scaled_ = nullptr;     // a whole multiple of it (nearest)
  SDL_Texture* final_ = nullptr;      // that at the window's size (smooth)
  int scaledWidth_ = 0, scaledHeight_ = 0;
  int finalWidth_ = 0, finalHeight_ = 0;
  std::unique_ptr<Frame> frame_ = std::make_unique<Frame>();
  InputTranslator input_;
  bool redraw_ = true;
  bool pointerDrawn_ = false;
  bool cursorBlinks_ = false;  // text mode with the cursor shown
  bool charsBlink_ = false;    // text mode with blinking cells (no bright backgrounds)
  bool cursorPhase_ = true, charPhase_ = true;
  uint64_t lastPresent_ = 0;
  int quiet_ = 0;
  bool clockRead_ = false;  // the program read the clock since idle() last waited
  int holdPolls_ = 0;  // polls left before events after a button press are applied
  int lastKeyCount_ = 0;
};

}  // namespace pc::window
