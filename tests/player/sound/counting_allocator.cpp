/*
 * Stands in for malloc's family and for operator new, adding one to the calling thread's counter
 * before the request goes on to the real allocator. Without a sanitizer the malloc functions
 * count, and operator new is counted through them; with one, its malloc stays in place and
 * operator new counts for itself. Nothing resets the counter, so a test compares readings taken
 * before and after.
 */
#include "tests/player/sound/counting_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SOUND_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SOUND_TEST_SANITIZED 1
#endif
#endif

namespace {
// Per thread, so it needs no lock, and set to a constant, so a malloc before main can already
// count.
thread_local uint64_t allocations = 0;
}  // namespace

namespace sound_test {
uint64_t allocationsOnThisThread() { return allocations; }
#ifdef SOUND_TEST_SANITIZED
bool mallocCounted() { return false; }
#else
bool mallocCounted() { return true; }
#endif
}  // namespace sound_test

#ifndef SOUND_TEST_SANITIZED
// glibc lets a program replace malloc; these count and hand on to glibc's own.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);

void* malloc(size_t size) {
  ++allocations;
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  ++allocations;
  return __libc_calloc(count, size);
}
// Counts every call, even one that shrinks a block or leaves it in place.
void* realloc(void* pointer, size_t size) {
  ++allocations;
  return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size) {
  ++allocations;
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  ++allocations;
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** pointer, size_t alignment, size_t size) {
  ++allocations;
  *pointer = __libc_memalign(alignment, size);
  return *pointer ? 0 : 12;  // ENOMEM
}
void free(void* pointer) { __libc_free(pointer); }
}
#endif

void* operator new(size_t size) {
#ifdef SOUND_TEST_SANITIZED
  ++allocations;  // malloc below is not counted in this build
#endif
  // A zero size asks for one byte, so that null can only mean failure.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { std::free(pointer); }
