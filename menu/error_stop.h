#pragma once
// The menu program's error stop: "Error NN occurred in module SONGPICK at address
// SSSS:OOOO" on a new line, exit code 255.

#include <cstdint>

namespace menu {

[[noreturn]] void ErrorStop(int error, uint16_t segment, uint16_t offset);

}  // namespace menu
