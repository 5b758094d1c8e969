/*
 * Answers questions about process relations, mostly by reading /proc afresh on each call. One path
 * climbs from this process through its parents to judge whether a terminal stop can take effect;
 * the other goes down from a root to collect stopped processes. Processes may come and go during a
 * walk, so an entry that cannot be read is skipped on the way down and ends the climb on the way
 * up.
 */
#include "pc/host/terminal/process_group.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "pc/host/unique_fd.h"

namespace pc::term {

namespace {

// A process tree larger than this is not followed further.
constexpr size_t kMaxProcesses = 4096;

struct ProcessStat {
  char state = 0;
  pid_t parent = -1;
  pid_t group = -1;
};

bool readText(const std::string& path, std::string& text) {
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  text.clear();
  char buffer[4096];
  // Reads until nothing more comes, since /proc files do not report a usable size. A read error
  // also ends the loop, and what came before it still counts as success.
  for (ssize_t n; (n = read(fd.get(), buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

bool readStat(pid_t pid, ProcessStat& stat) {
  std::string text;
  if (!readText("/proc/" + std::to_string(pid) + "/stat", text)) return false;
  // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses of its own.
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return false;
  int parent = -1, group = -1;
  // Scanning starts after the last parenthesis, so "7 (a) b) T 3 5" gives state T, parent 3 and
  // group 5. A failed scan may already have written the state: use `stat` only when this returns
  // true.
  if (std::sscanf(text.c_str() + end + 1, " %c %d %d", &stat.state, &parent, &group) != 3) {
    return false;
  }
  stat.parent = parent;
  stat.group = group;
  return true;
}

bool isNumber(const char* name) {
  if (!*name) return false;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// The children of `pid` as its threads list them (where the kernel keeps such lists).
void childrenOf(pid_t pid, std::vector<pid_t>& out) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return;
  std::string text;
  while (dirent* entry = readdir(dir)) {
    if (!isNumber(entry->d_name)) continue;
    if (!readText(tasks + "/" + entry->d_name + "/children", text)) continue;
    for (const char* p = text.c_str(); *p;) {
      char* end = nullptr;
      const long child = std::strtol(p, &end, 10);
      // The number parser skips leading blanks itself, so "12 15 " yields 12 and 15, and the blank
      // left at the end stops the loop here.
      if (end == p) break;
      out.push_back(static_cast<pid_t>(child));
      p = end;
    }
  }
  closedir(dir);
}

// Every process's parent, from a walk over /proc.
std::unordered_multimap<pid_t, pid_t> allChildren() {
  std::unordered_multimap<pid_t, pid_t> children;
  DIR* dir = opendir("/proc");
  if (dir == nullptr) return children;
  while (dirent* entry = readdir(dir)) {
    if (!isNumber(entry->d_name)) continue;
    const auto pid = static_cast<pid_t>(std::atoi(entry->d_name));
    ProcessStat stat;
    if (readStat(pid, stat)) children.emplace(stat.parent, pid);
  }
  closedir(dir);
  return children;
}

}  // namespace

pid_t parentOf(pid_t pid) {
  if (pid == getpid()) return getppid();
  ProcessStat stat;
  return readStat(pid, stat) ? stat.parent : -1;
}

bool processGroupCanStop() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  if (session < 0 || group == session) return false;  // the session leader's group
  pid_t pid = getpid();
  // Up through the members of this group: the first ancestor outside it decides.
  for (int depth = 0; depth < 256; ++depth) {
    const pid_t parent = parentOf(pid);
    // A parent in another session, or one that cannot be looked up, ends the climb: it cannot
    // provide the job control this group needs.
    if (parent <= 0 || getsid(parent) != session) return false;
    // With this group 50 and a parent shell in group 40 of the same session, the group is not
    // orphaned and can be stopped.
    if (getpgid(parent) != group) return true;
    pid = parent;
  }
  return false;
}

std::vector<StoppedProcess> stoppedProcesses(pid_t root) {
  const std::string self = std::to_string(getpid());
  // Probes this process's own list once to choose the method for the whole walk; without such
  // lists, a single pass over /proc serves every lookup.
  const bool listed = access(("/proc/" + self + "/task/" + self + "/children").c_str(), R_OK) == 0;
  const std::unordered_multimap<pid_t, pid_t> everyone =
      listed ? std::unordered_multimap<pid_t, pid_t>{} : allChildren();
  std::vector<pid_t> tree{root};
  // Walks by index because the loop appends to the vector it reads, which would invalidate
  // iterators. The limit is checked before each expansion, so the last one may overshoot it.
  for (size_t i = 0; i < tree.size() && tree.size() < kMaxProcesses; ++i) {
    if (listed) {
      childrenOf(tree[i], tree);
    } else {
      auto [from, to] = everyone.equal_range(tree[i]);
      for (auto it = from; it != to; ++it) tree.push_back(it->second);
    }
  }
  std::vector<StoppedProcess> stopped;
  for (pid_t pid : tree) {
    ProcessStat stat;
    if (readStat(pid, stat) && stat.state == 'T') stopped.push_back({pid, stat.group});
  }
  return stopped;
}

}  // namespace pc::term
