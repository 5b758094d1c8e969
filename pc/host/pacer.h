#pragma once
// How a host paces a program that polls its devices in a busy loop (as DOS programs
// do): a change is presented once the program has finished drawing it, and a program
// that keeps polling without anything happening is blocked on the host's input for a
// while, so that waiting costs no processor time. Every host paces with this one object;
// its constants are named here, once.

#include <cstdint>

namespace pc {

struct Pacing {
  // Polls in a row without anything happening before the host blocks on its input: a
  // program that polls between the few things it draws is not put to sleep mid-frame.
  static constexpr int kQuietPolls = 4;
  // The terminal host blocks sooner: each of its polls reads the terminal already.
  static constexpr int kTerminalQuietPolls = 3;
  // A change is presented once the program polls without having drawn more since its
  // last poll, or at the latest this long after the change: a frame at 120 Hz, so a
  // program that draws without pause is still shown smoothly.
  static constexpr uint64_t kSettleMs = 8;
  // In a terminal a frame costs the terminal emulator far more than the program: at
  // most 50 frames a second.
  static constexpr uint64_t kTerminalSettleMs = 20;
  // While the program watches the clock (it read it since the host last blocked), the
  // host blocks at most this long, so that timer-driven work keeps its pace (a fifth of
  // a BIOS tick).
  static constexpr int kClockWaitMs = 10;
};

// `Drawn` is what the program has changed so far (comparable with ==): while it grows
// from poll to poll, the program is still drawing.
template <class Drawn>
class Pacer {
 public:
  explicit Pacer(uint64_t settleMs = Pacing::kSettleMs, int quietPolls = Pacing::kQuietPolls)
      : settleMs_(settleMs), quietPolls_(quietPolls) {}

  // The program polled with `changed` (something waits to be presented) and `drawn` so
  // far, at `nowMs`. True when the change is to be presented now.
  bool presentDue(bool changed, const Drawn& drawn, uint64_t nowMs) {
    if (!changed) {
      pending_ = false;
      return false;
    }
    if (!pending_) {
      pending_ = true;
      since_ = nowMs;
      drawn_ = drawn;
      return false;
    }
    if (drawn == drawn_ || nowMs >= since_ + settleMs_) return true;
    drawn_ = drawn;
    return false;
  }
  // Everything was presented.
  void presented() { pending_ = false; }
  // A change waits: it is being held back (the host presents it later), or it waits
  // for the program to finish drawing.
  void holdBack() { pending_ = true; }
  bool pending() const { return pending_; }

  // After a poll: true when the host is to block on its input now (`active`: input
  // came or something changed in this poll).
  bool blockNow(bool active) {
    if (active) {
      quiet_ = 0;
      return false;
    }
    return ++quiet_ >= quietPolls_;
  }
  // The program read the clock.
  void clockRead() { clockRead_ = true; }
  bool clockWatched() const { return clockRead_; }
  // How long the host blocks: kClockWaitMs while the program watches the clock,
  // `otherwise` else (negative: until input comes). It watches anew after the block.
  int blockMs(int otherwise) {
    const int ms = clockRead_ ? Pacing::kClockWaitMs : otherwise;
    clockRead_ = false;
    return ms;
  }
  // Forgets that the program read the clock (it starts something else).
  void clockForgotten() { clockRead_ = false; }

 private:
  uint64_t settleMs_;
  int quietPolls_;
  bool pending_ = false;
  uint64_t since_ = 0;
  Drawn drawn_{};
  int quiet_ = 0;
  bool clockRead_ = false;
};

}  // namespace pc
