/*
 * Runs a program against a queue of scripted steps and a virtual clock, and reads its screen back.
 * The script methods only queue closures; run() installs this host and calls the program, whose
 * polls arrive in idle(), where a step is applied after enough quiet polls. Ending the program or
 * exhausting the script throws, which unwinds the program back into run(). The reading methods
 * look at the global video, so they show its state at the moment of the call.
 */
#include "pc/host/headless.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "pc/cp437.h"
#include "pc/host/dot_text.h"
#include "pc/host/render.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace pc {

HeadlessHost::HeadlessHost() = default;
HeadlessHost::~HeadlessHost() = default;

HeadlessHost& HeadlessHost::key(uint16_t code, bool shift) {
  steps_.push_back([code, shift] { keyboard().push(KeyPress{code, shift}); });
  return *this;
}

HeadlessHost& HeadlessHost::type(std::string_view cp437Text) {
  // The step runs later, when the caller's view may be gone, so it owns a copy.
  std::string text(cp437Text);
  steps_.push_back([text] {
    // Unsigned, so that a code page 437 byte such as 0x81 does not become key code 0xFF81 by sign
    // extension.
    for (unsigned char ch : text) keyboard().push(KeyPress{ch, false});
  });
  return *this;
}

HeadlessHost& HeadlessHost::mouseTo(int x, int y) {
  steps_.push_back([x, y] { mouse().moveTo(x, y); });
  return *this;
}

HeadlessHost& HeadlessHost::mouseButtons(int mask) {
  steps_.push_back([mask] { mouse().setButtons(mask); });
  return *this;
}

HeadlessHost& HeadlessHost::click(int x, int y) {
  // Three separate steps: the program gets its quiet polls between press and release and can
  // notice each.
  return mouseTo(x, y).mouseButtons(kButtonLeft).mouseButtons(0);
}

HeadlessHost& HeadlessHost::ctrlBreak() {
  steps_.push_back([] { keyboard().signalBreak(); });
  return *this;
}

HeadlessHost& HeadlessHost::advance(uint64_t milliseconds) {
  steps_.push_back([this, milliseconds] { now_ += milliseconds; });
  return *this;
}

HeadlessHost& HeadlessHost::then(std::function<void()> action) {
  steps_.push_back(std::move(action));
  return *this;
}

RunResult HeadlessHost::run(const std::function<void()>& program, bool powerOnFirst) {
  previous_ = &host();
  setHost(this);
  if (powerOnFirst) pc::powerOn(config_);
  quiet_ = 0;
  // Taken after power-on, so keys already waiting are the baseline and not activity.
  lastKeyCount_ = keyboard().count();
  RunResult result;
  try {
    program();
  } catch (const ProgramEnded& end) {
    result.ended = true;
    result.exitCode = end.exitCode;
    result.message = end.message;
  } catch (const ScriptEnded&) {
    result.ended = false;
  }
  setHost(previous_);
  return result;
}

bool HeadlessHost::activitySinceLastIdle() {
  bool active = video().damage().any() || keyboard().count() != lastKeyCount_;
  // Clearing the damage makes each poll judge only what was drawn since the one before.
  video().clearDamage();
  lastKeyCount_ = keyboard().count();
  return active;
}

void HeadlessHost::idle() {
  ++idleCalls_;
  ++now_;  // a poll takes a little time, so waits on the clock end
  if (activitySinceLastIdle()) {
    quiet_ = 0;
    return;
  }
  // Seven quiet polls just return; the eighth goes on. Any activity in between starts the count
  // again.
  if (++quiet_ < kQuietPolls) return;
  quiet_ = 0;
  if (steps_.empty()) throw ScriptEnded{};
  // Taken off the queue before it runs, so a step may queue further steps or throw without being
  // run twice.
  auto step = std::move(steps_.front());
  steps_.pop_front();
  step();
  // Keys the step itself pushed must not look like activity of the program at the next poll.
  lastKeyCount_ = keyboard().count();
}

void HeadlessHost::waitUntil(uint64_t deadline) {
  // The clock jumps forward without sleeping, and a deadline already past never turns it back.
  if (deadline > now_) now_ = deadline;
}

void HeadlessHost::endProgram(int exitCode, std::string_view message) {
  throw ProgramEnded{exitCode, std::string(message)};
}

Cell HeadlessHost::cell(int column, int row) { return video().cell(column, row); }

std::string HeadlessHost::rowText(int row) {
  std::string out;
  for (int column = 0; column < Video::kColumns; ++column) {
    const uint8_t dots = video().dots(column, row);
    out += dots && video().dotShape() != DotShape::None
               ? dotCharacterUtf8(video().dotShape(), dots)
               : cp437GlyphUtf8(video().cell(column, row).ch);
  }
  return out;
}

uint8_t HeadlessHost::pixel(int x, int y) { return video().pixel(x, y); }

bool HeadlessHost::savePng(const std::string& path) {
  auto frame = std::make_unique<Frame>();
  renderScreen(*frame, true);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The null checks come first because png_jmpbuf() needs a valid structure.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, Video::kWidth, Video::kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Three bytes a pixel, 640 * 3 = 1920 a row, matching the 8-bit RGB declared in the header.
  std::vector<png_byte> row(Video::kWidth * 3);
  for (int y = 0; y < Video::kHeight; ++y) {
    for (int x = 0; x < Video::kWidth; ++x) {
      // The frame is stored row by row: pixel (2, 1) is element 642.
      const Rgb& rgb = (*frame)[y * Video::kWidth + x];
      row[x * 3] = rgb.r;
      row[x * 3 + 1] = rgb.g;
      row[x * 3 + 2] = rgb.b;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return true;
}

}  // namespace pc
