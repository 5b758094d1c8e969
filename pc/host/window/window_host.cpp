#include "pc/host/window/window_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pc/cp437.h"
#include "pc/host/window/pty_run.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace pc::window {

namespace {

// The largest whole multiple of 640x480 that fits the display with room to spare.
int initialScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = std::min(usable.w * 9 / 10 / 640, usable.h * 9 / 10 / 480);
  return std::max(scale, 1);
}

bool blankCell(Cell cell) { return cell.ch == 0 || cell.ch == ' ' || cell.ch == 0xFF; }

// The text screen down to the cursor row, as lines of UTF-8 without trailing blanks;
// the cursor row only when it holds something.
std::string screenText() {
  const Video& v = video();
  std::string out;
  for (int row = 0; row <= v.cursorRow() && row < Video::kRows; ++row) {
    int end = Video::kColumns;
    while (end > 0 && blankCell(v.cell(end - 1, row))) --end;
    if (row == v.cursorRow() && end == 0) break;
    for (int column = 0; column < end; ++column) out += cp437GlyphUtf8(v.cell(column, row).ch);
    out += '\n';
  }
  return out;
}

// A graphical display to open the window on: X11 or Wayland, or a driver asked for by
// name (SDL's dummy and offscreen drivers run without any display, for tests). SDL is
// told to try only the displays that are there.
bool displayThere() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool hasX11 = x11 && *x11, hasWayland = wayland && *wayland;
  if (!hasX11 && !hasWayland) return false;
  const char* drivers = hasX11 && hasWayland ? "x11,wayland" : hasX11 ? "x11" : "wayland";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
  return true;
}

// SDL falls back to a driver without a display when none is there; that is no window
// unless it was asked for.
bool driverUsable() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && std::string(asked).find(name) != std::string::npos;
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const std::string& title) {
  // Signals keep the dispositions the platform gave them; closing the window is the
  // only way SDL ends the program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (!displayThere() || SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
  if (!driverUsable()) {
    SDL_Quit();
    return nullptr;
  }
  int scale = initialScale();
  SDL_Window* window = SDL_CreateWindow(
      title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* screen = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24,
                                                     SDL_TEXTUREACCESS_STREAMING,
                                                     Video::kWidth, Video::kHeight)
                                 : nullptr;
  if (!screen) {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  SDL_StartTextInput();
  return std::unique_ptr<WindowHost>(new WindowHost(window, renderer, screen));
}

WindowHost::WindowHost(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* screen)
    : window_(window), renderer_(renderer), screen_(screen) {
  updateViewport();
  video().markAll();
  mouse().changed = true;
  lastKeyCount_ = keyboard().count();
  present();
}

WindowHost::~WindowHost() { close(); }

void WindowHost::close() {
  if (!window_) return;
  destroyScaled();
  if (screen_) SDL_DestroyTexture(screen_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
  screen_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowHost::destroyScaled() {
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (final_) SDL_DestroyTexture(final_);
  scaled_ = final_ = nullptr;
}

void WindowHost::recreateTextures() {
  // The renderer lost its textures (a graphics driver reset): make them again.
  destroyScaled();
  scaledWidth_ = scaledHeight_ = finalWidth_ = finalHeight_ = 0;
  SDL_DestroyTexture(screen_);
  screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                              Video::kWidth, Video::kHeight);
  if (!screen_) {
    std::fprintf(stderr, "window host: %s\n", SDL_GetError());
    hangUp();
  }
  redraw_ = true;
}

uint64_t WindowHost::milliseconds() {
  clockRead_ = true;
  return now();
}

void WindowHost::updateViewport() {
  Viewport v;
  SDL_GetWindowSize(window_, &v.windowWidth, &v.windowHeight);
  if (SDL_GetRendererOutputSize(renderer_, &v.outputWidth, &v.outputHeight) != 0) {
    v.outputWidth = v.windowWidth;
    v.outputHeight = v.windowHeight;
  }
  input_.setViewport(v);
}

bool WindowHost::pump(int waitMs) {
  input_.followVideoMode();
  if (holdPolls_ > 0) {
    --holdPolls_;
    return true;
  }
  if (waitMs > 0) SDL_WaitEventTimeout(nullptr, waitMs);
  bool active = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Size, or the pixels per point when the window moves to another screen.
    if (event.type == SDL_WINDOWEVENT) updateViewport();
    if (event.type == SDL_RENDER_DEVICE_RESET) recreateTextures();
    switch (input_.apply(event)) {
      case InputTranslator::Outcome::Close: hangUp();
      case InputTranslator::Outcome::Redraw: redraw_ = true; [[fallthrough]];
      case InputTranslator::Outcome::Input: active = true; break;
      case InputTranslator::Outcome::Nothing: break;
    }
    // The program polls the buttons: a press is left for it to see for a few polls
    // before a release that came with it is applied.
    if (event.type == SDL_MOUSEBUTTONDOWN) {
      holdPolls_ = kQuietPolls;
      break;
    }
  }
  return active;
}

bool WindowHost::needsFullDraw() {
  if (redraw_ || video().damage().any()) return true;
  if (mouse().changed && (mouse().visible() || pointerDrawn_)) return true;
  return charsBlink_ && ((now() / kCharBlinkMs) % 2 == 0) != charPhase_;
}

bool WindowHost::needsPresent() {
  if (needsFullDraw()) return true;
  return cursorBlinks_ && ((now() / kCursorBlinkMs) % 2 == 0) != cursorPhase_;
}

void WindowHost::present() {
  if (window_ && needsPresent()) draw();
}

void WindowHost::presentIfDue() {
  if (now() - lastPresent_ < static_cast<uint64_t>(kFrameMs)) return;
  present();
}

void WindowHost::draw() {
  const Video& v = video();
  const Viewport& view = input_.viewport();
  Rect dest = letterbox(view.outputWidth, view.outputHeight);
  // The cursor alone blinking reuses the scaled screen and draws the cursor over it.
  if (needsFullDraw()) drawScreen(dest);
  cursorPhase_ = (now() / kCursorBlinkMs) % 2 == 0;
  cursorBlinks_ = !v.graphics() && v.cursorVisible();

  SDL_Rect to{dest.x, dest.y, dest.w, dest.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, final_ ? final_ : screen_, nullptr, &to);
  int column = v.cursorColumn(), row = v.cursorRow();
  if (cursorBlinks_ && cursorPhase_ && column >= 0 && column < Video::kColumns && row >= 0 &&
      row < Video::kRows) {
    auto x = [&](int px) { return dest.x + px * dest.w / Video::kWidth; };
    auto y = [&](int py) { return dest.y + py * dest.h / Video::kHeight; };
    int cellWidth = Video::kWidth / Video::kColumns, cellHeight = Video::kHeight / Video::kRows;
    SDL_Rect cursor{x(column * cellWidth), y(row * cellHeight + kCursorTop), 0, 0};
    cursor.w = x((column + 1) * cellWidth) - cursor.x;
    cursor.h = std::max(1, y(row * cellHeight + kCursorBottom + 1) - cursor.y);
    Rgb colour = cursorColour();
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
    SDL_RenderFillRect(renderer_, &cursor);
  }
  SDL_RenderPresent(renderer_);
  lastPresent_ = now();
}

void WindowHost::drawScreen(const Rect& dest) {
  const Video& v = video();
  charPhase_ = (now() / kCharBlinkMs) % 2 == 0;
  renderScreen(*frame_, true, charPhase_);
  pointerDrawn_ = mouse().visible();
  // Two pointers would be one too many: the system's hides while the PC's shows.
  SDL_ShowCursor(pointerDrawn_ ? SDL_DISABLE : SDL_ENABLE);
  bool blinking = false;
  if (!v.graphics() && !v.brightBackground()) {
    for (int i = 0; i < Video::kCells && !blinking; ++i) {
      blinking = v.cell(i % Video::kColumns, i / Video::kColumns).attr & 0x80;
    }
  }
  charsBlink_ = blinking;
  SDL_UpdateTexture(screen_, nullptr, frame_->data(), Video::kWidth * 3);

  // Sharp scaling: the pixels grow by whole multiples first (nearest), then the smooth
  // step to the window's size blurs only their edges. The result is kept at the window's
  // size, so presenting it again (the cursor blinking) is a plain copy.
  int width = Video::kWidth * std::max(1, (dest.w + Video::kWidth - 1) / Video::kWidth);
  int height = Video::kHeight * std::max(1, (dest.h + Video::kHeight - 1) / Video::kHeight);
  if (SDL_RenderTargetSupported(renderer_) &&
      (width != scaledWidth_ || height != scaledHeight_ || dest.w != finalWidth_ ||
       dest.h != finalHeight_)) {
    destroyScaled();
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
    final_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                               std::max(dest.w, 1), std::max(dest.h, 1));
    scaledWidth_ = width;
    scaledHeight_ = height;
    finalWidth_ = dest.w;
    finalHeight_ = dest.h;
    if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    if (final_) SDL_SetTextureScaleMode(final_, SDL_ScaleModeNearest);
  }
  bool sharp = scaled_ && final_ && SDL_SetRenderTarget(renderer_, scaled_) == 0;
  if (sharp) {
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
    sharp = SDL_SetRenderTarget(renderer_, final_) == 0;
    if (sharp) SDL_RenderCopy(renderer_, scaled_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  if (!sharp) {
    // Without render targets: one smooth step, every time.
    destroyScaled();
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeLinear);
  }
  video().clearDamage();
  mouse().changed = false;
  redraw_ = false;
}

int WindowHost::waitBound() {
  uint64_t time = now();
  uint64_t bound = clockRead_ ? kClockWaitMs : kIdleWaitMs;
  if (cursorBlinks_) bound = std::min<uint64_t>(bound, kCursorBlinkMs - time % kCursorBlinkMs);
  if (charsBlink_) bound = std::min<uint64_t>(bound, kCharBlinkMs - time % kCharBlinkMs);
  if (needsPresent()) bound = std::min<uint64_t>(bound, kFrameMs);
  return static_cast<int>(std::max<uint64_t>(bound, 1));
}

void WindowHost::idle() {
  bool active = pump(0);
  if (video().damage().any() || keyboard().count() != lastKeyCount_) active = true;
  lastKeyCount_ = keyboard().count();
  presentIfDue();
  if (active) {
    quiet_ = 0;
    return;
  }
  if (++quiet_ < kQuietPolls) return;
  pump(waitBound());
  clockRead_ = false;
  presentIfDue();
}

void WindowHost::waitUntil(uint64_t deadline) {
  for (;;) {
    pump(0);
    presentIfDue();
    uint64_t time = now();
    if (time >= deadline) return;
    pump(static_cast<int>(std::min<uint64_t>(deadline - time, waitBound())));
  }
}

void WindowHost::suspend() {
  // The child program owns the console while it runs, as it owned the screen on DOS.
  SDL_HideWindow(window_);
  SDL_StopTextInput();
}

void WindowHost::resume() {
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // Input that reached the window meanwhile was not meant for the program.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
  SDL_StartTextInput();
  input_.releaseAll();
  updateViewport();
  video().markAll();
  redraw_ = true;
  present();
}

int WindowHost::runProgram(const std::vector<std::string>& arguments, int& exitCode) {
  clockRead_ = false;
  PtyRunHooks hooks{[this] { present(); },
                    [this](const SDL_Event& event) { return windowEvent(event); },
                    [this] { return waitBound(); }};
  bool closed = false;
  int error = runOnPty(arguments, exitCode, closed, hooks);
  if (closed) hangUp();
  resume();
  return error;
}

bool WindowHost::windowEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) updateViewport();
  if (event.type == SDL_RENDER_DEVICE_RESET) recreateTextures();
  switch (input_.apply(event)) {
    case InputTranslator::Outcome::Close: return false;
    case InputTranslator::Outcome::Redraw: redraw_ = true; break;
    default: break;
  }
  return true;
}

void WindowHost::endProgram(int exitCode, std::string_view message) {
  std::string text = video().graphics() ? std::string() : screenText();
  close();
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (!message.empty()) std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  std::exit(exitCode);
}

void WindowHost::hangUp() {
  // Closing the window ends the program as a hang-up ends a terminal program.
  close();
  std::fflush(stdout);
  std::exit(129);
}

}  // namespace pc::window
