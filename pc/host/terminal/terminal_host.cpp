#include "pc/host/terminal/terminal_host.h"

#include <csignal>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/host/terminal/child_run.h"
#include "pc/host/terminal/kitty_picture.h"
#include "pc/host/terminal/terminal_mode.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace pc::term {

namespace {

// A message is CP437 text; line ends and tabs stay what they are.
std::string messageText(std::string_view message, const GlyphSet& glyphs) {
  std::string out;
  for (unsigned char ch : message) {
    if (ch == '\r' || ch == '\n' || ch == '\t') {
      out += static_cast<char>(ch);
    } else {
      out += glyphs.plainText(ch);
    }
  }
  return out;
}

TerminalCaps paintingCaps(const OutputSet& output, bool fullScreen) {
  TerminalCaps caps;
  caps.colours = output.colours;
  caps.defaultColours = !fullScreen;
  caps.glyphs = output.glyphs;
  caps.repeat = output.repeat;
  return caps;
}

// The program's name (as it was started) as a window title: printable ASCII only.
std::string titleText(const char* name) {
  std::string title;
  for (const char* p = name; p && *p; ++p) {
    if (*p >= 0x20 && *p < 0x7F) title += *p;
  }
  return title;
}

}  // namespace

OutputSet capsFromEnvironment() { return chooseOutputSet(readOutputEnvironment()); }

bool TerminalHost::terminalAvailable(const OutputSet& output) {
  return isatty(0) && isatty(1) && output.cursorAddress;
}

TerminalHost::TerminalHost(bool fullScreen, OutputSet output)
    : fullScreen_(fullScreen),
      output_(std::move(output)),
      painter_(paintingCaps(output_, fullScreen), fullScreen) {
  startNs_ = monotonicNs();
  inFd_ = 0;
  inTty_ = isatty(0);
  // A terminal that cannot address its cursor gets plain lines, as a pipe does.
  outFd_ = isatty(1) && output_.cursorAddress ? 1 : -1;
  if (outFd_ >= 0) out_ = std::make_unique<OutputQueue>(outFd_);
  if (!output_.glyphs->utf8)
    decoder_.setNarrowInput(narrowInputTable(readOutputEnvironment().codeset));
}

TerminalHost::~TerminalHost() {
  if (out_) out_->flush();
  leaveTerminalMode();
  if (lines_) video().setTeletypeTap(nullptr, nullptr);
}

void TerminalHost::usePictures(const PictureAbilities& abilities) {
  picture_ = std::make_unique<PicturePresenter>(abilities);
  kitty_ = abilities.protocol == PictureAbilities::Protocol::Kitty;
  pixelMouse_ = abilities.pixelMouse;
}

void TerminalHost::takeTyped(std::vector<InputEvent> typed) {
  queue_.insert(queue_.end(), typed.begin(), typed.end());
}

void TerminalHost::start() {
  TerminalSetup setup;
  setup.inFd = inTty_ ? inFd_ : -1;
  setup.outFd = outFd_;
  if (fullScreen_ && outFd_ >= 0) {
    setup.enterScreen = output_.enterScreen;
    setup.leaveScreen = output_.leaveScreen;
  }
  setup.mouse = fullScreen_ && inTty_ && outFd_ >= 0 && output_.mouse;
  if (picture_) {
    // Mouse reports in pixels where the terminal has them; the pictures gone on leaving
    // (with the alternate screen where there is one).
    setup.mouse = fullScreen_ && inTty_ && outFd_ >= 0;
    setup.pixelMouse = setup.mouse && pixelMouse_;
    setup.allMotion = setup.mouse;
    decoder_.setPixelMouse(setup.pixelMouse);
    if (kitty_) setup.clearPictures = kKittyDeleteAll;
    if (setup.enterScreen.empty()) setup.clearPictures += "\x1b[H\x1b[2J";
  }
  if (outFd_ >= 0 && output_.titles) setup.title = titleText(program_invocation_short_name);
  setup.leaveLineDrawing = output_.glyphs->leaveLineDrawing;
  setup.enableLineDrawing = output_.glyphs->enableLineDrawing;
  prepareTerminal(setup);
  if (outFd_ < 0) {
    lines_ = std::make_unique<PlainLines>(stdout, output_.glyphs.get());
    video().setTeletypeTap(&PlainLines::tap, lines_.get(), &PlainLines::cleared);
  }
  enterTerminalMode();
  std::atexit([] { leaveTerminalMode(); });
  querySize();
  // The first frame is the program's own, presented when it first waits.
}

void TerminalHost::querySize() {
  if (outFd_ < 0) return;
  // Line feeds move the cursor only where the output's terminal does not post-process
  // (it shares the input's raw mode, or was made so): else a line feed would also return.
  termios mode{};
  painter_.setLineFeeds(tcgetattr(outFd_, &mode) == 0 && !(mode.c_oflag & OPOST));
  winsize size{};
  if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    painter_.resize(size.ws_col, size.ws_row);
    if (picture_) picture_->resize(size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel);
  } else {
    painter_.resize(80, 25);
    if (picture_) picture_->resize(80, 25);
  }
}

uint64_t TerminalHost::nowMs() const { return (monotonicNs() - startNs_) / 1000000u; }

uint64_t TerminalHost::milliseconds() {
  pacer_.clockRead();
  return nowMs();
}

void TerminalHost::writeOut(const std::string& bytes) {
  if (!out_) out_ = std::make_unique<OutputQueue>(outFd_);
  out_->push(bytes);
  out_->flush();
  drainFrame();
}

void TerminalHost::sendFrame() {
  if (frame_.empty()) return;
  ++framesSent_;
  out_->push(frame_);
  frame_.clear();
  frameWriting_ = true;
  frameQueuedAt_ = nowMs();
  drainFrame();
}

bool TerminalHost::drainFrame() {
  if (!out_) return true;
  if (!out_->drain()) return false;
  if (!frameWriting_) return true;
  frameWriting_ = false;
  if (!frameIsPicture_) return true;
  // A terminal slow to take a picture gets the next one no sooner than it took for this
  // one, so that it spends at most half its time on pictures and keys never queue
  // behind them.
  uint64_t now = nowMs();
  uint64_t took = now - frameQueuedAt_;
  pictureDue_ = took > kPictureWriteMs ? now + std::min<uint64_t>(took, kMaxPictureGapMs) : 0;
  return true;
}

void TerminalHost::presentAndFlush() {
  if (out_) out_->flush();
  drainFrame();
  present();
  if (out_) out_->flush();
  drainFrame();
}

void TerminalHost::present() {
  if (suspended_) return;
  // No new frame while the terminal is still reading the one before: what changes
  // meanwhile goes out with the next one, so that frames are dropped, not queued.
  if (out_ && !drainFrame()) {
    pacer_.holdBack();
    return;
  }
  if (takeRedraw()) {
    querySize();
    drainWake();
    if (picture_) {
      picture_->invalidate();  // a resized terminal may have cleared it
      // Its largest picture may have grown with it: asked again, answered in the input.
      if (picture_->toldMaxSize() && out_) out_->push("\x1b[?2;1;0S");
    }
  }
  Video& v = video();
  Mouse& m = mouse();
  if (outFd_ < 0) {
    v.clearDamage();
    m.changed = false;
    return;
  }
  frame_.clear();
  frameIsPicture_ = picture_ && v.graphics();
  if (frameIsPicture_) {
    if (!paintPicture(v)) return;
  } else {
    if (picture_ && picture_->showing()) {
      picture_->clear(frame_);
      painter_.invalidate();
    }
    painter_.paint(v, m, frame_);
  }
  pacer_.presented();
  v.clearDamage();
  m.changed = false;
  sendFrame();
}

bool TerminalHost::paintPicture(Video& v) {
  if (nowMs() < pictureDue_) {
    pacer_.holdBack();
    return false;
  }
  if (!picture_->showing()) painter_.invalidate();  // text shows again in full later
  picture_->paint(v, frame_);
  return true;
}

void TerminalHost::apply(const std::vector<InputEvent>& events) {
  queue_.insert(queue_.end(), events.begin(), events.end());
  deliver();
}

// Hands queued input to the devices in order, keys only while the BIOS buffer has room,
// so that a paste or a piped script loses nothing. True when anything was delivered.
bool TerminalHost::deliver() {
  bool any = false;
  while (!queue_.empty()) {
    const InputEvent& e = queue_.front();
    if (e.kind == InputEvent::Kind::Key && keyboard().count() >= Keyboard::kCapacity) break;
    any = true;
    switch (e.kind) {
      case InputEvent::Kind::Key: keyboard().push(e.key); break;
      case InputEvent::Kind::Break: keyboard().signalBreak(); break;
      case InputEvent::Kind::Reply:
        // A late answer; a cell size and the largest picture are still of use.
        if (picture_ && e.reply.kind == Reply::Kind::Window && e.reply.item == 6) {
          picture_->setCellSize(e.reply.b, e.reply.a);
          video().markAll();
        }
        if (picture_ && e.reply.kind == Reply::Kind::Graphics && e.reply.item == 2 &&
            e.reply.status == 0) {
          picture_->setMaxSize(e.reply.a, e.reply.b);
          video().markAll();
        }
        break;
      case InputEvent::Kind::Mouse: {
        if (picture_) {
          mouseAt(e);
          break;
        }
        int column = std::clamp(e.column - painter_.originColumn(), 0, Video::kColumns - 1);
        int row = std::clamp(e.row - painter_.originRow(), 0, Video::kRows - 1);
        if (video().graphics()) break;  // the notice is showing; cells mean nothing
        painter_.pointerReported();
        mouse().moveTo(column, row);
        mouse().setButtons(e.buttons);
        break;
      }
    }
    queue_.pop_front();
  }
  return any;
}

// A mouse report where the screen may be a picture: pixels of the screen in the graphics
// mode, cells of it in the text modes.
void TerminalHost::mouseAt(const InputEvent& e) {
  if (video().graphics()) {
    window::ScreenPoint p = picture_->screenPoint(e.column, e.row, e.pixels);
    mouse().moveTo(p.x, p.y);
  } else {
    int column = e.pixels ? e.column / picture_->cellWidth() : e.column;
    int row = e.pixels ? e.row / picture_->cellHeight() : e.row;
    painter_.pointerReported();
    mouse().moveTo(std::clamp(column - painter_.originColumn(), 0, Video::kColumns - 1),
                   std::clamp(row - painter_.originRow(), 0, Video::kRows - 1));
  }
  mouse().setButtons(e.buttons);
}

// Reads what input there is, waiting up to `timeoutMs` for some. True when anything
// came (input or a wake-up).
bool TerminalHost::collectInput(int timeoutMs) {
  bool any = deliver();
  if (any) timeoutMs = 0;
  pollfd fds[3];
  int count = 0;
  // More input is read once what came before has been taken.
  if (inFd_ >= 0 && queue_.empty()) fds[count++] = pollfd{inFd_, POLLIN, 0};
  int wake = wakeFd();
  if (wake >= 0) fds[count++] = pollfd{wake, POLLIN, 0};
  // A frame the terminal is slow to take is written on as it makes room.
  const int writing = out_ && !out_->empty() && !out_->blocking() ? out_->fd() : -1;
  if (writing >= 0) fds[count++] = pollfd{writing, POLLOUT, 0};
  if (auto deadline = decoder_.deadline()) {
    uint64_t now = nowMs();
    int left = *deadline > now ? static_cast<int>(*deadline - now) : 0;
    timeoutMs = std::min(timeoutMs, left);
  }
  if (pacer_.pending() && pictureDue_ > 0) {
    // A picture held back is sent when its time comes.
    uint64_t now = nowMs();
    timeoutMs = std::min(timeoutMs, pictureDue_ > now ? static_cast<int>(pictureDue_ - now) : 0);
  }
  int ready = ::poll(fds, count, timeoutMs);
  // A frame half written goes out in full before the terminal is handed to the shell:
  // its rest would show as text after the stop.
  if (stopRequested() && out_) {
    out_->flush();
    drainFrame();
  }
  if (stopRequested() && stopForShell()) {
    // Stopped and continued: what was queued went with the stop, the screen is redrawn.
    decoder_.reset();
    return true;
  }
  if (ready > 0) {
    for (int i = 0; i < count; ++i) {
      if (fds[i].fd == writing) {
        if (fds[i].revents) {
          drainFrame();
          any = true;
        }
        continue;
      }
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (fds[i].fd == wake) {
        drainWake();  // the redraw itself is flagged; present() does it
        any = true;
        continue;
      }
      uint8_t buffer[4096];
      ssize_t n = ::read(inFd_, buffer, sizeof buffer);
      if (n > 0) {
        apply(decoder_.feed(std::span<const uint8_t>(buffer, static_cast<size_t>(n)), nowMs()));
        any = true;
      } else if (n == 0 && inTty_ && !(fds[i].revents & (POLLHUP | POLLERR))) {
        // The terminal has nothing after all (what was there went on Ctrl-Z).
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of the input: a pending sequence resolves now, then no more keys come.
        apply(decoder_.tick(UINT64_MAX - InputDecoder::kEscapeMs));
        inFd_ = -1;
        endOfInput_ = true;
        any = true;
      }
    }
  }
  if (decoder_.deadline()) {
    auto events = decoder_.tick(nowMs());
    if (!events.empty()) any = true;
    apply(events);
  }
  return any;
}

TerminalHost::Settle TerminalHost::settleState() {
  const Video::Damage& d = video().damage();
  const Mouse& m = mouse();
  return Settle{d.cells.count(), d.pixelRows.count(), d.all, d.palette,
                d.cursor,        m.visible(),         m.x(), m.y(),
                m.heldButtons()};
}

void TerminalHost::idle() {
  bool changed = video().damage().any() || mouse().changed || redrawPending();
  // Present once the program has stopped drawing (nothing more changed since its last
  // poll), so that a pointer hidden and shown around a drawing costs no frame.
  if (pacer_.presentDue(changed, changed ? settleState() : Settle{}, nowMs())) present();
  // A frame held back for a slow terminal: wait for its time, or for the terminal to
  // take the one before, or for input.
  uint64_t ms = nowMs();
  int hold = 0;
  if (pacer_.pending() && out_ && !out_->empty()) {
    hold = pacer_.clockWatched() ? Pacing::kClockWaitMs : kMaxBlockMs;
  } else if (pacer_.pending() && pictureDue_ > ms) {
    hold = static_cast<int>(pictureDue_ - ms);
  }
  bool input = collectInput(hold);
  if (!pacer_.blockNow(changed || input)) return;
  // The program is waiting. One that watches the clock meanwhile wakes once a tick.
  int block = pacer_.clockWatched() ? kTickBlockMs : kMaxBlockMs;
  pacer_.clockForgotten();
  if (endOfInput_ && queue_.empty() && inTty_) {
    // The terminal itself went away (its input ended without a hang-up signal): end
    // as a hang-up would, instead of waiting for keys that can never come.
    endProgram(128 + SIGHUP, {});
  }
  if (endOfInput_ && queue_.empty()) {
    // No key will ever come: like Ctrl-Break, and never a busy loop.
    keyboard().signalBreak();
    present();
    timespec pause{0, kTickBlockMs * 1000000L};
    if (wakeFd() < 0) {
      nanosleep(&pause, nullptr);
    } else {
      collectInput(kTickBlockMs);
    }
    return;
  }
  if (collectInput(block)) pacer_.blockNow(true);
}

void TerminalHost::waitUntil(uint64_t deadline) { wait(deadline, false); }

void TerminalHost::waitForInput(uint64_t deadline) { wait(deadline, true); }

void TerminalHost::wait(uint64_t deadline, bool untilInput) {
  // Nothing changed, nothing to compare: a program that waits in short slices (the
  // player between its frames) costs no painting.
  if (video().damage().any() || mouse().changed || redrawPending()) present();
  for (;;) {
    uint64_t now = nowMs();
    if (now >= deadline || (untilInput && keyWaiting())) break;
    collectInput(static_cast<int>(std::min<uint64_t>(deadline - now, kMaxBlockMs)));
    if (video().damage().any() || mouse().changed || redrawPending()) present();
  }
}

void TerminalHost::suspend() {
  presentAndFlush();
  leaveTerminalMode();
  suspended_ = true;
}

void TerminalHost::resume() {
  suspended_ = false;
  enterTerminalMode();
  decoder_.reset();
  querySize();
  painter_.invalidate();
  if (picture_) picture_->invalidate();
  present();
}

void TerminalHost::endProgram(int exitCode, std::string_view message) {
  suspended_ = false;
  presentAndFlush();
  Video& v = video();
  std::string tail;
  bool midLine = v.cursorColumn() > 0;
  bool plain = outFd_ < 0;
  if (outFd_ >= 0) {
    bool screenShown = painter_.showingScreen();
    if (!fullScreen_ && screenShown) {
      // The last page stays where it is; what follows starts below the cursor.
      std::string place;
      ScreenPainter::moveTo(place, painter_.originColumn() + v.cursorColumn(),
                            painter_.originRow() + v.cursorRow());
      writeOut(place);
    }
    leaveTerminalMode();
    if ((fullScreen_ || !screenShown) && !v.graphics()) {
      // The text screen down to the cursor, so that its last words stay visible; on
      // the normal screen (no alternate one) in place of what the program drew.
      if (!fullScreen_ || output_.enterScreen.empty()) tail += "\x1b[H\x1b[2J";
      tail += painter_.rowsAsLines(v, v.cursorRow(), v.cursorColumn());
    } else if (v.graphics()) {
      midLine = false;
    }
  } else {
    leaveTerminalMode();
    if (lines_) lines_->finish();
    midLine = false;
  }
  if (midLine) tail += "\r\n";
  if (!message.empty()) {
    std::string text = messageText(message, *output_.glyphs);
    if (plain) std::erase(text, '\r');  // plain lines end in LF alone
    tail += text;
    if (message.back() != '\n') tail += "\n";
  }
  std::fflush(stdout);
  if (!tail.empty()) {
    if (outFd_ < 0) outFd_ = 1;
    writeOut(tail);
  }
  video().setTeletypeTap(nullptr, nullptr);
  std::exit(exitCode);
}

}  // namespace pc::term
