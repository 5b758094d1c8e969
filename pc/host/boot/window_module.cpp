/*
 * Finds the window module on disk, loads it and asks it for a host. The search and the later steps
 * can each fail, and loadWindowHost then gives null with the reason in why.
 */
#include "pc/host/boot/window_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <vector>

#include "pc/host/boot/install_layout.h"

namespace pc::boot {

namespace {

constexpr const char* kModuleName = "libpc_window.so";

// The directory of the running executable, with a trailing slash.
std::string executableDirectory() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the text is built from the count it returns.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string text(path, static_cast<size_t>(n));
  size_t slash = text.rfind('/');
  return slash == std::string::npos ? "./" : text.substr(0, slash + 1);
}

}  // namespace

std::vector<std::string> windowModuleCandidates(const std::string& executableDir) {
  return {executableDir + kModuleName, executableDir + INSTALLED_MODULE_DIR "/" + kModuleName};
}

Host* loadWindowHost(const ProgramInfo& info, std::string& why) {
  std::vector<std::string> candidates = windowModuleCandidates(executableDirectory());
  std::string path;
  for (const std::string& candidate : candidates) {
    // Only existence is tested: a module that is there but does not load ends the search with
    // dlopen's reason, and the next candidate is not tried.
    if (access(candidate.c_str(), F_OK) == 0) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    why = "no " + candidates.back();
    return nullptr;
  }
  // The module is not closed again, since the code of the host it creates lives in it. RTLD_NOW
  // makes an unresolved function fail here and not in the middle of a run.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* error = dlerror();
    why = error ? error : ("cannot load " + path);
    return nullptr;
  }
  using Create = Host* (*)(const ProgramInfo*);
  auto create = reinterpret_cast<Create>(dlsym(module, "pc_create_window_host"));
  if (!create) {
    why = path + " has no window host";
    return nullptr;
  }
  Host* host = create(&info);
  if (!host) {
    // The module leaves the display library's reason where dlsym finds it.
    using Reason = const char* (*)();
    auto reason = reinterpret_cast<Reason>(dlsym(module, "pc_window_host_error"));
    const char* text = reason ? reason() : nullptr;
    why = std::string("the window could not be opened") + (text && *text ? ": " : "") +
          (text ? text : "");
  }
  return host;
}

}  // namespace pc::boot
