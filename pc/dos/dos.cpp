/*
 * Holds the one Dos object, built at first use, with its reset, environment lookup and program
 * end.
 */
#include "pc/dos/dos.h"

#include <cstdlib>
#include <string>

#include "pc/dos/dos_directory.h"
#include "pc/host.h"

namespace pc {

Dos& dos() {
  static Dos instance;
  return instance;
}

void Dos::powerOn() {
  closeAll();
  search_ = Search{};
  forgetDosTables();
}

std::string Dos::environment(std::string_view name) const {
  // getenv needs a terminated string, which a view need not be.
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::string(value) : std::string();
}

void Dos::terminate(int exitCode, std::string_view message) {
  host().endProgram(exitCode, message);
  std::abort();  // a host never returns from endProgram
}

}  // namespace pc
