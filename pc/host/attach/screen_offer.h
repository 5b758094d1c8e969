#pragma once
// The window's side of one PC, one screen (pc/host/attach/attach_protocol.h): the
// meeting socket offered to a child, the one stand-in PC program attached through it
// at a time, and its shared screen. A watcher thread tells the owner (from that thread)
// when something waits; the owner then calls service() on its own thread, which does
// all the talking.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "pc/host/attach/attach_protocol.h"
#include "pc/host/attach/peer_check.h"
#include "pc/host/mapping.h"
#include "pc/host/unique_fd.h"

namespace pc::window {

class ScreenOffer {
 public:
  ScreenOffer() = default;
  ~ScreenOffer();
  ScreenOffer(const ScreenOffer&) = delete;
  ScreenOffer& operator=(const ScreenOffer&) = delete;

  // Opens the meeting socket. `notify` must be quick and thread-safe. 0 or an errno.
  int open(std::function<void()> notify);
  // Who may attach (peer_check.h): set before the child can say hello. Without rules
  // (the terminal unknown) no program is accepted.
  void setPeerRules(attach::PeerRules rules) { rules_ = std::move(rules); }
  // The child's end of the meeting socket, to be inherited; close it once the child runs.
  int childEnd() const { return childEnd_.get(); }
  void closeChildEnd();

  // At most so many messages a service(), so that a program sending without end cannot
  // keep the window from its other work; the watcher tells again when more wait.
  static constexpr int kMessagesPerService = 256;

  // Takes what waits: a program attaching (it is accepted when none is attached), its
  // notices, its end.
  void service();

  bool attached() const { return channel_.valid(); }
  // Its screen is to be shown (it is attached and not running a program of its own).
  bool showing() const { return attached() && shown_; }
  // The attached program presented since the last call (or began to show).
  bool takeChanged();
  const attach::SharedScreen& screen() const { return *screen_.as<const attach::SharedScreen>(); }

  // To the attached program; lost when it has gone.
  void send(attach::Message message);
  // Waits up to `ms` for the attached program to go (after Close).
  void waitForDetach(int ms);

 private:
  void watch();
  void accept(UniqueFd channel);
  void detach();

  UniqueFd meeting_, childEnd_, channel_;
  UniqueFd wakeRead_, wakeWrite_;
  Mapping screen_;
  bool shown_ = false, changed_ = false;
  attach::PeerRules rules_;
  std::function<void()> notify_;
  std::thread watcher_;
  std::mutex mutex_;
  std::condition_variable serviced_;
  uint64_t generation_ = 0;
  bool stopping_ = false;
};

}  // namespace pc::window
