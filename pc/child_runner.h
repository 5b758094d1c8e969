#pragma once
// How a host runs a child program and waits for it. Each host holds the runner that fits
// it: the terminal host hands its terminal over, the window host shows the child on a
// pseudo-terminal of its own (where our own programs may attach), and the others step
// aside while the child runs on the terminal they were started from.

#include <functional>
#include <string>
#include <vector>

#include "pc/child_process.h"

namespace pc {

class Host;

class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  // Runs arguments[0] (looked up in PATH when it has no "/") and waits for it; the host
  // shows its own program again afterwards. 0 or an errno value; `exitCode` as the shell
  // reports it.
  virtual int run(const std::vector<std::string>& arguments, int& exitCode) = 0;
};

// The plain way: host.suspend(), the child on the same terminal with the environment
// `environment` makes (none: this process's own), host.resume().
class SteppingAside final : public ChildRunner {
 public:
  explicit SteppingAside(Host& host, std::function<ChildEnvironment()> environment = {})
      : host_(host), environment_(std::move(environment)) {}
  int run(const std::vector<std::string>& arguments, int& exitCode) override;

 private:
  Host& host_;
  std::function<ChildEnvironment()> environment_;
};

}  // namespace pc
