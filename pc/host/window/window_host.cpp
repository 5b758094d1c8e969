#include "pc/host/window/window_host.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "pc/cp437.h"
#include "pc/host/child_terminal/pty_run.h"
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

// A display server that is just starting, or very busy, may refuse a connection for a
// moment: a few tries, a quarter of a second apart, before the terminal is used instead.
bool startVideo() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) SDL_Delay(250);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const std::string& title, const char* closeNotice,
                                             bool closeBreaks) {
  // Signals keep the dispositions the platform gave them; closing the window is the
  // only way SDL ends the program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (!displayThere() || !startVideo()) return nullptr;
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
  SdlWindow window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    640 * scale, 480 * scale,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window || !SDL_GetWindowSurface(window.get())) {
    window.reset();
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window.get(), 320, 240);
  SDL_StartTextInput();
  return std::unique_ptr<WindowHost>(new WindowHost(std::move(window), closeNotice, closeBreaks));
}

WindowHost::WindowHost(SdlWindow window, const char* closeNotice, bool closeBreaks)
    : window_(std::move(window)),
      closeNotice_(closeNotice ? closeNotice : ""),
      closeEndsNormally_(closeNotice != nullptr),
      closeBreaks_(closeBreaks) {
  updateViewport();
  video().markAll();
  mouse().changed = true;
  lastKeyCount_ = keyboard().count();
  present();
}

WindowHost::~WindowHost() { close(); }

void WindowHost::close() {
  if (!window_) return;
  // Everything SDL made goes before SDL itself.
  canvas_.reset();
  window_.reset();
  SDL_Quit();
}

uint64_t WindowHost::milliseconds() {
  pacer_.clockRead();
  return now();
}

void WindowHost::updateViewport() {
  Viewport v;
  SDL_GetWindowSize(window_.get(), &v.windowWidth, &v.windowHeight);
  SDL_GetWindowSizeInPixels(window_.get(), &v.outputWidth, &v.outputHeight);
  input_.setViewport(v);
}

bool WindowHost::fullScreenKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  SDL_Scancode key = event.key.keysym.scancode;
  uint16_t mod = event.key.keysym.mod;
  if (key != SDL_SCANCODE_RETURN && key != SDL_SCANCODE_KP_ENTER) return false;
  if (!(mod & KMOD_ALT) || (mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI))) return false;
  if (event.key.repeat) return true;
  bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
  // Without a window manager SDL keeps the full screen's size for the window it gives
  // back, so the size it had before is remembered here and given back by hand.
  if (!full) SDL_GetWindowSize(window_.get(), &windowedWidth_, &windowedHeight_);
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (full && windowedWidth_ > 0 && windowedHeight_ > 0) {
    SDL_SetWindowSize(window_.get(), windowedWidth_, windowedHeight_);
  }
  updateViewport();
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
      case InputTranslator::Outcome::Close:
        if (!closeBreaks_) windowClosed();
        SDL_HideWindow(window_.get());
        keyboard().signalBreak();
        active = true;
        break;
      case InputTranslator::Outcome::Redraw: redraw_ = true; [[fallthrough]];
      case InputTranslator::Outcome::Input: active = true; break;
      case InputTranslator::Outcome::Nothing: break;
    }
    // An event another part of the host pushed to wake it.
    if (event.type >= SDL_USEREVENT) active = true;
    // The program polls the buttons: a press is left for it to see for a few polls
    // before a release that came with it is applied.
    if (event.type == SDL_MOUSEBUTTONDOWN) {
      holdPolls_ = Pacing::kQuietPolls;
      break;
    }
  }
  return active;
}

bool WindowHost::needsRender(const Video& v) {
  if (redraw_ || &v != shown_ || v.damage().any()) return true;
  if (&v == &video() && mouse().changed && (mouse().visible() || pointerDrawn_)) return true;
  return charsBlink_ && ((now() / kCharBlinkMs) % 2 == 0) != charPhase_;
}

bool WindowHost::needsPresent(const Video& v) {
  if (needsRender(v)) return true;
  return cursorBlinks_ && ((now() / kCursorBlinkMs) % 2 == 0) != cursorPhase_;
}

void WindowHost::present() {
  pacer_.presented();
  present(video());
}

void WindowHost::present(Video& source) {
  if (window_ && needsPresent(source)) drawScreen(source);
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
  canvas_.reset();
  if (direct_) {
    scaler_.configure(dest_.w, dest_.h, f->Rshift, f->Gshift, f->Bshift, f->Amask);
  } else {
    canvas_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(dest_.w, 1), std::max(dest_.h, 1), 32,
                                                 SDL_PIXELFORMAT_XRGB8888));
    scaler_.configure(canvas_ ? dest_.w : 0, canvas_ ? dest_.h : 0, 16, 8, 0);
  }
  return true;
}

PixelRows WindowHost::damagedRows(const Video& v) {
  const Video::Damage& d = v.damage();
  PixelRows rows;
  if (d.all || d.palette) return rows.set();
  if (v.graphics()) {
    rows = d.pixelRows;
  } else if (d.cells.any()) {
    for (int row = 0; row < Video::kRows; ++row) {
      for (int column = 0; column < Video::kColumns; ++column) {
        if (d.cells[static_cast<size_t>(row * Video::kColumns + column)]) {
          rows |= textPixelRows(row, row + 1);
          break;
        }
      }
    }
  }
  // Blinking characters change phase in the rows that hold them.
  if (charsBlink_ && ((now() / kCharBlinkMs) % 2 == 0) != charPhase_) {
    for (int row = 0; row < Video::kRows; ++row) {
      if (blinkRows_[static_cast<size_t>(row)]) rows |= textPixelRows(row, row + 1);
    }
  }
  // The pointer where it was drawn and where it is now (the PC's own screen alone has it).
  bool pointer = ownsPointer(v);
  if (mouse().changed || (mouse().visible() && pointer) != pointerDrawn_) {
    rows |= pointerRows_;
    if (pointer) rows |= pointerRows(v);
  }
  return rows;
}

void WindowHost::drawScreen(Video& v) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface) {
    std::fprintf(stderr, "window host: %s\n", SDL_GetError());
    hangUp();
  }
  // Another source than the last one shown is drawn whole.
  bool all = prepareSurface(surface) || redraw_ || &v != shown_;
  shown_ = &v;
  PixelRows rows = all ? PixelRows().set() : damagedRows(v);
  // Rows the cursor was drawn over show the screen again unless it is drawn there anew.
  PixelRows load;
  if (cursorTop_ >= 0) {
    for (int y = cursorTop_; y <= cursorTop_ + kCursorBottom - kCursorTop; ++y) {
      load.set(static_cast<size_t>(y));
    }
  }
  if (rows.any()) load = render(v, rows, all, load);
  v.clearDamage();
  if (&v == &video()) mouse().changed = false;
  loadRendered(load);
  drawCursor(v);
  const std::vector<Band>& bands = scaler_.commit(all);
  if (bands.empty() && !all) return;
  show(surface, bands, all);
}

PixelRows WindowHost::render(const Video& v, const PixelRows& rows, bool all, PixelRows load) {
  charPhase_ = (now() / kCharBlinkMs) % 2 == 0;
  // The text-mode pointer (an inverted cell) shows once the mouse has been in the
  // window; the graphics pointer is the driver's arrow wherever it was put.
  const bool pointer = ownsPointer(v);
  PixelRows rendered = rows;
  if (v.graphics()) {
    // Graphics rows go to the scaler straight from the colour indexes; only the rows
    // under the pointer take the way through the picture, where it is drawn.
    PixelRows under = pointer ? rows & pointerRows(v) : PixelRows();
    Rgb colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = v.colour(i);
    for (int y = 0; y < Video::kHeight; ++y) {
      if (rows[static_cast<size_t>(y)] && !under[static_cast<size_t>(y)]) {
        scaler_.loadIndexed(y, v.pixelRow(y), colours);
      }
    }
    // Those rows are done: the rows a text cursor covered before the mode changed are
    // not to be loaded again from the picture of that mode.
    load &= ~(rows & ~under);
    load |= renderRows(*frame_, v, under, pointer, charPhase_);
  } else {
    rendered = renderRows(*frame_, v, rows, pointer, charPhase_);
    load |= rendered;
  }
  bool drawn = mouse().visible() && pointer;
  // Two pointers would be one too many: the system's hides while the PC's shows.
  if (drawn != pointerDrawn_ || all) SDL_ShowCursor(drawn ? SDL_DISABLE : SDL_ENABLE);
  pointerDrawn_ = drawn;
  pointerRows_ = drawn ? pointerRows(v) : PixelRows();
  noteBlinkingRows(v, rendered);
  redraw_ = false;
  return load;
}

void WindowHost::loadRendered(const PixelRows& load) {
  for (int y = 0; y < Video::kHeight;) {
    if (!load[static_cast<size_t>(y)]) {
      ++y;
      continue;
    }
    int end = y;
    while (end < Video::kHeight && load[static_cast<size_t>(end)]) ++end;
    scaler_.load(*frame_, y, end);
    y = end;
  }
}

void WindowHost::drawCursor(const Video& v) {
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
                 cursorColour(v));
  }
}

void WindowHost::show(SDL_Surface* surface, const std::vector<Band>& bands, bool all) {
  // Only the columns that changed are written and go to the display: each band's
  // rectangle in the scaled picture first, then in the window.
  rects_.clear();
  for (const Band& b : bands) {
    const ScreenScaler::Columns c = scaler_.changedColumns(b);
    rects_.push_back(SDL_Rect{c.left, b.first, c.right - c.left, b.last - b.first});
  }
  SDL_Surface* target = direct_ ? surface : canvas_.get();
  if (all) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (target) {
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    if (direct_) pixels += static_cast<ptrdiff_t>(dest_.y) * target->pitch + dest_.x * 4;
    for (const SDL_Rect& r : rects_) {
      scaler_.write(r.y, r.y + r.h, pixels, target->pitch, r.x, r.x + r.w);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  }
  for (SDL_Rect& r : rects_) {
    SDL_Rect to{dest_.x + r.x, dest_.y + r.y, r.w, r.h};
    if (!direct_ && canvas_) SDL_BlitSurface(canvas_.get(), &r, surface, &to);
    r = to;
  }
  if (all) {
    SDL_UpdateWindowSurface(window_.get());
  } else {
    SDL_UpdateWindowSurfaceRects(window_.get(), rects_.data(), static_cast<int>(rects_.size()));
  }
}

void WindowHost::noteBlinkingRows(const Video& v, const PixelRows& rendered) {
  if (v.graphics() || v.brightBackground()) {
    blinkRows_.reset();
  } else {
    for (int row = 0; row < Video::kRows; ++row) {
      if (!rendered[static_cast<size_t>(row * (Video::kHeight / Video::kRows))]) continue;
      bool blinking = false;
      for (int column = 0; column < Video::kColumns && !blinking; ++column) {
        blinking = v.cell(column, row).attr & 0x80;
      }
      blinkRows_[static_cast<size_t>(row)] = blinking;
    }
  }
  charsBlink_ = blinkRows_.any();
}

WindowHost::Settle WindowHost::settleState() const {
  const Video::Damage& d = video().damage();
  const Mouse& m = mouse();
  return Settle{d.cells.count(), d.pixelRows.count(), d.all, d.palette,
                d.cursor,        m.visible(),         m.x(), m.y()};
}

int WindowHost::blinkBound() const {
  uint64_t time = now();
  int64_t bound = -1;
  auto atMost = [&](uint64_t ms) {
    if (bound < 0 || static_cast<int64_t>(ms) < bound) bound = static_cast<int64_t>(ms);
  };
  if (cursorBlinks_) atMost(kCursorBlinkMs - time % kCursorBlinkMs);
  if (charsBlink_) atMost(kCharBlinkMs - time % kCharBlinkMs);
  return bound < 0 ? -1 : static_cast<int>(std::max<int64_t>(bound, 1));
}

int WindowHost::waitBound() const {
  const int blink = blinkBound();
  if (!pacer_.clockWatched()) return blink;
  return blink < 0 ? Pacing::kClockWaitMs : std::min(blink, Pacing::kClockWaitMs);
}

void WindowHost::idle() {
  bool active = pump(0);
  if (keyboard().count() != lastKeyCount_) active = true;
  lastKeyCount_ = keyboard().count();
  bool changed = needsPresent(video());
  // Present once the program has finished drawing: it polls without having changed
  // anything more since its last poll.
  if (pacer_.presentDue(changed, changed ? settleState() : Settle{}, now())) present();
  if (!pacer_.blockNow(active || changed)) return;
  pump(waitBound());
  pacer_.clockForgotten();
}

void WindowHost::waitUntil(uint64_t deadline) { wait(deadline, false); }

void WindowHost::waitForInput(uint64_t deadline) { wait(deadline, true); }

void WindowHost::wait(uint64_t deadline, bool untilInput) {
  for (;;) {
    pump(0);
    present();
    uint64_t time = now();
    if (time >= deadline || (untilInput && keyWaiting())) return;
    int bound = waitBound();
    uint64_t left = deadline - time;
    pump(bound < 0 ? static_cast<int>(left) : static_cast<int>(std::min<uint64_t>(left, bound)));
  }
}

void WindowHost::suspend() {
  // The child program owns the console while it runs, as it owned the screen on DOS.
  SDL_HideWindow(window_.get());
  SDL_StopTextInput();
}

void WindowHost::resume() {
  SDL_ShowWindow(window_.get());
  SDL_RaiseWindow(window_.get());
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

PtyRunHooks WindowHost::childHooks() {
  return PtyRunHooks{[this](Video& screen) { present(screen); },
                     [this](const SDL_Event& event) { return windowEvent(event); },
                     // The program is not polling meanwhile: only the blinking is due.
                     [this] { return blinkBound(); },
                     [this](const SDL_Event& event) { return fullScreenKey(event); },
                     [this](const SDL_Event& event, KeySink& keys) {
                       input_.setKeySink(&keys);
                       bool open = input_.apply(event) != InputTranslator::Outcome::Close;
                       input_.setKeySink(nullptr);
                       return open;
                     },
                     [this](bool closed) { childDone(closed); }};
}

void WindowHost::childDone(bool closed) {
  if (closed) windowClosed();
  // The program starts on something else: whether it watched the clock before is moot.
  pacer_.clockForgotten();
  resume();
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
  text += message;
  leave(exitCode, text);
}

void WindowHost::leave(int exitCode, std::string_view text) {
  // The window is hidden, not destroyed: it goes with the connection when the process
  // ends. SDL wakes its event wait with messages sent to the window over a second
  // connection to the display; one sent just before the end can reach the server after
  // a window destroyed here, and the X error it earns would end the process with 1.
  // By now no thread of the host runs and nothing waits for events, so none follows.
  if (window_) SDL_HideWindow(window_.get());
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  std::exit(exitCode);
}

void WindowHost::windowClosed() {
  // Closing the window is the program's own way out where it says what that leaves.
  if (closeEndsNormally_) leave(0, closeNotice_);
  hangUp();
}

void WindowHost::hangUp() {
  // Otherwise closing the window ends the program as a hang-up ends a terminal program.
  leave(129, {});
}

}  // namespace pc::window
