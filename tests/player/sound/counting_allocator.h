#pragma once
// Counts the allocations made on the calling thread: operator new always, and malloc
// and its kin too where no sanitizer brings its own allocator (libxmp and SDL allocate
// with malloc).

#include <cstdint>

namespace sound_test {

uint64_t allocationsOnThisThread();
// Whether malloc itself is counted in this build.
bool mallocCounted();

}  // namespace sound_test
