#include "pc/host/window/window_host.h"

#include <algorithm>
#include <cstdio>
#include <cstddef>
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
  // The picture is scaled here and handed to the display as it is (X11's shared-memory
  // images): a GL context for a 640x350 picture would cost 100 MB of software GL where
  // no GPU is there, and more time per frame. Drivers without such a path (Wayland)
  // bring the window's surface to the screen through SDL's renderer.
  std::string driver = SDL_GetCurrentVideoDriver();
  if (driver == "x11" || driver == "offscreen" || driver == "dummy") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  int scale = initialScale();
  SDL_Window* window = SDL_CreateWindow(
      title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window || !SDL_GetWindowSurface(window)) {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  SDL_StartTextInput();
  return std::unique_ptr<WindowHost>(new WindowHost(window));
}

WindowHost::WindowHost(SDL_Window* window) : window_(window) {
  updateViewport();
  video().markAll();
  mouse().changed = true;
  lastKeyCount_ = keyboard().count();
  present();
}

WindowHost::~WindowHost() { close(); }

void WindowHost::close() {
  if (!window_) return;
  if (canvas_) SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  SDL_DestroyWindow(window_);
  SDL_Quit();
  window_ = nullptr;
}

uint64_t WindowHost::milliseconds() {
  clockRead_ = true;
  return now();
}

void WindowHost::updateViewport() {
  Viewport v;
  SDL_GetWindowSize(window_, &v.windowWidth, &v.windowHeight);
  SDL_GetWindowSizeInPixels(window_, &v.outputWidth, &v.outputHeight);
  input_.setViewport(v);
}

bool WindowHost::fullScreenKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  SDL_Scancode key = event.key.keysym.scancode;
  uint16_t mod = event.key.keysym.mod;
  if (key != SDL_SCANCODE_RETURN && key != SDL_SCANCODE_KP_ENTER) return false;
  if (!(mod & KMOD_ALT) || (mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI))) return false;
  if (event.key.repeat) return true;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
  return true;
}

bool WindowHost::pump(int waitMs) {
  input_.followVideoMode();
  if (holdPolls_ > 0) {
    --holdPolls_;
    return true;
  }
  if (waitMs < 0) {
    SDL_WaitEvent(nullptr);
  } else if (waitMs > 0) {
    SDL_WaitEventTimeout(nullptr, waitMs);
  }
  bool active = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Size, or the pixels per point when the window moves to another screen.
    if (event.type == SDL_WINDOWEVENT) updateViewport();
    if (fullScreenKey(event)) continue;
    switch (input_.apply(event)) {
      case InputTranslator::Outcome::Close: hangUp();
      case InputTranslator::Outcome::Redraw: redraw_ = true; [[fallthrough]];
      case InputTranslator::Outcome::Input: active = true; break;
      case InputTranslator::Outcome::Nothing: break;
    }
    // An event another part of the host pushed to wake it.
    if (event.type >= SDL_USEREVENT) active = true;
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
  pending_ = false;
  if (window_ && needsPresent()) draw();
}

// Sets the scaler up for the window's surface as it is now; true when everything must
// be drawn again.
bool WindowHost::prepareSurface(SDL_Surface* surface) {
  if (surface->w == surfaceWidth_ && surface->h == surfaceHeight_ &&
      surface->format->format == surfaceFormat_) {
    return false;
  }
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  surfaceFormat_ = surface->format->format;
  dest_ = letterbox(surface->w, surface->h);
  const SDL_PixelFormat* f = surface->format;
  auto byteChannel = [](uint32_t mask, int shift) {
    return mask == (0xFFu << shift) && shift % 8 == 0;
  };
  direct_ = f->BytesPerPixel == 4 && byteChannel(f->Rmask, f->Rshift) &&
            byteChannel(f->Gmask, f->Gshift) && byteChannel(f->Bmask, f->Bshift) &&
            (f->Amask == 0 || byteChannel(f->Amask, f->Ashift));
  if (canvas_) SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  if (direct_) {
    scaler_.configure(dest_.w, dest_.h, f->Rshift, f->Gshift, f->Bshift, f->Amask);
  } else {
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(dest_.w, 1), std::max(dest_.h, 1), 32,
                                             SDL_PIXELFORMAT_XRGB8888);
    scaler_.configure(canvas_ ? dest_.w : 0, canvas_ ? dest_.h : 0, 16, 8, 0);
  }
  return true;
}

void WindowHost::draw() {
  const Video& v = video();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) {
    std::fprintf(stderr, "window host: %s\n", SDL_GetError());
    hangUp();
  }
  bool all = prepareSurface(surface) || redraw_;
  bool full = all || needsFullDraw();
  if (full) {
    charPhase_ = (now() / kCharBlinkMs) % 2 == 0;
    // The text-mode pointer (an inverted cell) shows once the mouse has been in the
    // window; the graphics pointer is the driver's arrow wherever it was put.
    const bool pointer = v.graphics() || input_.pointerKnown();
    renderScreen(*frame_, pointer, charPhase_);
    pointerDrawn_ = mouse().visible() && pointer;
    // Two pointers would be one too many: the system's hides while the PC's shows.
    SDL_ShowCursor(pointerDrawn_ ? SDL_DISABLE : SDL_ENABLE);
    bool blinking = false;
    if (!v.graphics() && !v.brightBackground()) {
      for (int i = 0; i < Video::kCells && !blinking; ++i) {
        blinking = v.cell(i % Video::kColumns, i / Video::kColumns).attr & 0x80;
      }
    }
    charsBlink_ = blinking;
    video().clearDamage();
    mouse().changed = false;
    redraw_ = false;
    scaler_.load(*frame_);
  } else if (cursorTop_ >= 0) {
    // Only the cursor blinks: the rows under it as they were.
    scaler_.load(*frame_, cursorTop_, cursorTop_ + kCursorBottom - kCursorTop + 1);
  }
  // The cursor is drawn over the screen as it is scaled, so that its blinking costs the
  // few output rows it covers.
  cursorPhase_ = (now() / kCursorBlinkMs) % 2 == 0;
  cursorBlinks_ = !v.graphics() && v.cursorVisible();
  cursorTop_ = -1;
  int column = v.cursorColumn(), row = v.cursorRow();
  if (cursorBlinks_ && cursorPhase_ && column >= 0 && column < Video::kColumns && row >= 0 &&
      row < Video::kRows) {
    constexpr int cellWidth = Video::kWidth / Video::kColumns;
    constexpr int cellHeight = Video::kHeight / Video::kRows;
    cursorTop_ = row * cellHeight + kCursorTop;
    scaler_.fill(column * cellWidth, cursorTop_, cellWidth, kCursorBottom - kCursorTop + 1,
                 cursorColour());
  }
  std::vector<Band> bands = scaler_.commit(all);
  if (bands.empty() && !all) return;

  SDL_Surface* target = direct_ ? surface : canvas_;
  if (all) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (target) {
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    if (direct_) pixels += static_cast<ptrdiff_t>(dest_.y) * target->pitch + dest_.x * 4;
    for (const Band& b : bands) scaler_.write(b.first, b.last, pixels, target->pitch);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  }
  std::vector<SDL_Rect> rects;
  for (const Band& b : bands) {
    SDL_Rect r{dest_.x, dest_.y + b.first, dest_.w, b.last - b.first};
    if (!direct_ && canvas_) {
      SDL_Rect from{0, b.first, dest_.w, b.last - b.first};
      SDL_BlitSurface(canvas_, &from, surface, &r);
    }
    rects.push_back(r);
  }
  if (all) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
}

WindowHost::Settle WindowHost::settleState() const {
  const Video::Damage& d = video().damage();
  const Mouse& m = mouse();
  return Settle{d.cells.count(), d.pixelRows.count(), d.all, d.palette, d.cursor,
                m.visible(),     m.x(),             m.y()};
}

int WindowHost::waitBound() {
  uint64_t time = now();
  int64_t bound = clockRead_ ? kClockWaitMs : -1;
  auto atMost = [&](uint64_t ms) {
    if (bound < 0 || static_cast<int64_t>(ms) < bound) bound = static_cast<int64_t>(ms);
  };
  if (cursorBlinks_) atMost(kCursorBlinkMs - time % kCursorBlinkMs);
  if (charsBlink_) atMost(kCharBlinkMs - time % kCharBlinkMs);
  return bound < 0 ? -1 : static_cast<int>(std::max<int64_t>(bound, 1));
}

void WindowHost::idle() {
  bool active = pump(0);
  if (keyboard().count() != lastKeyCount_) active = true;
  lastKeyCount_ = keyboard().count();
  bool changed = needsPresent();
  if (!changed) pending_ = false;
  if (changed) {
    // Present once the program has finished drawing: it polls without having changed
    // anything more since its last poll.
    Settle state = settleState();
    uint64_t time = now();
    if (!pending_) {
      pending_ = true;
      pendingSince_ = time;
      settle_ = state;
    } else if (state == settle_ || time >= pendingSince_ + kSettleMs) {
      present();
    } else {
      settle_ = state;
    }
  }
  if (active || changed) {
    quiet_ = 0;
    return;
  }
  if (++quiet_ < kQuietPolls) return;
  pump(waitBound());
  clockRead_ = false;
}

void WindowHost::waitUntil(uint64_t deadline) {
  for (;;) {
    pump(0);
    present();
    uint64_t time = now();
    if (time >= deadline) return;
    int bound = waitBound();
    uint64_t left = deadline - time;
    pump(bound < 0 ? static_cast<int>(left) : static_cast<int>(std::min<uint64_t>(left, bound)));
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
                    [this] { return waitBound(); },
                    [this](const SDL_Event& event) { return fullScreenKey(event); },
                    [this](const SDL_Event& event) {
                      return input_.apply(event) != InputTranslator::Outcome::Close;
                    }};
  bool closed = false;
  int error = runOnPty(arguments, exitCode, closed, hooks);
  if (closed) hangUp();
  resume();
  return error;
}

bool WindowHost::windowEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) updateViewport();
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
