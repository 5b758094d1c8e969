#pragma once
// What a host tells the user when a child program it ran ended with a failure.

#include <string>

namespace pc {

// The one-line hint a host shows under what a failed child left on the screen, before it
// waits for a key: "The command ended with status 127 (not found). Press a key to go on."
// Empty for status 0, which returns straight to the program.
std::string childFailureHint(int exitCode);

}  // namespace pc
