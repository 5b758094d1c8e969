#pragma once
// File modes of the DOS view: the one place where a file made by a program gets the
// mode Linux gives program files.

#include <string_view>

namespace pc {

// Gives the named file of the current directory (found as DOS finds names, exact
// spelling first) the mode 0777 less the umask, so it can be run. 0 or a DOS error code.
int setExecutable(std::string_view name);

}  // namespace pc
