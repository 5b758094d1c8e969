#pragma once
// A child program on a pseudo-terminal of its own: started in a new session with that
// terminal as its controlling terminal, so that Ctrl-C typed at it interrupts the child
// alone and closing it hangs the child up. A reader thread collects the output and tells
// the owner, from that thread, whenever there is something new or the child has ended.

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pc/host/unique_fd.h"

namespace pc::window {

class PtyChild {
 public:
  PtyChild() = default;
  // Hangs up a child still running and waits for it.
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  // The terminal type the child is told: what the emulation showing its screen speaks.
  static constexpr const char* kTerminalType = "xterm-256color";

  // Starts arguments[0] (looked up in PATH when it has no "/") on a new terminal of
  // `columns` x `rows`, with default signal dispositions and an empty signal mask.
  // `notify` is called from the reader thread; it must be quick and thread-safe.
  // `offer`, when not -1, is the meeting socket a stand-in PC program attaches through:
  // the child inherits it as descriptor 3, named with the terminal in PC_ATTACH.
  // 0 or an errno value.
  int start(const std::vector<std::string>& arguments, int columns, int rows,
            std::function<void()> notify, int offer = -1);

  // The device number of the child's terminal (0 before start()).
  unsigned long long terminal() const { return terminal_; }
  // Its master side (-1 before start()), for questions about the terminal.
  int terminalMaster() const { return master_.get(); }

  // The output read since the last call, at most `limit` bytes of it; `ended` when the
  // child has ended and all that it wrote is in the text returned now or before.
  std::string takeOutput(bool& ended, size_t limit = kBufferLimit);
  // As the shell reports it; valid once ended.
  int exitCode();

  // Bytes for the child's terminal input. What does not fit while the child leaves its
  // input unread is dropped, as keys typed into a full buffer are.
  void send(std::string_view bytes);

  // Ends the child as closing its terminal would: SIGHUP to its process group, SIGKILL
  // to the group after `graceMs` if the child or anything else in its group is still
  // there (a player the interpreter started and that ignores the hang-up); waits until
  // the child has ended.
  void hangUp(int graceMs);

  // Output read but not yet taken beyond which the child's terminal is left unread, so
  // that a child writing faster than its screen is shown waits, as on a real terminal.
  static constexpr size_t kBufferLimit = 1 << 20;
  // After the child's end, what it left running (a grandchild writing for ever) is read
  // for at most this long and this much; then the child counts as ended.
  static constexpr int kDrainLimitMs = 500;
  static constexpr size_t kDrainLimitBytes = 1 << 20;

 private:
  void readLoop();
  void drainAfterExit();
  void append(const char* data, size_t size);
  bool bufferFull();
  // True when no process of the child's group is left.
  bool groupGone() const;

  UniqueFd master_;
  UniqueFd pidfd_;
  UniqueFd stopRead_, stopWrite_;
  pid_t pid_ = -1;
  unsigned long long terminal_ = 0;
  std::thread reader_;
  std::function<void()> notify_;
  std::mutex mutex_;
  std::condition_variable endedChanged_;
  std::string output_;
  bool ended_ = false;
  int exitCode_ = 0;
};

}  // namespace pc::window
