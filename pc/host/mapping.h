#pragma once
// A memory mapping with one owner, unmapped when the owner goes, on every path.

#include <sys/mman.h>

#include <cstddef>
#include <utility>

namespace pc {

class Mapping {
 public:
  Mapping() = default;
  ~Mapping() { reset(); }
  Mapping(Mapping&& other) noexcept
      : address_(std::exchange(other.address_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  Mapping& operator=(Mapping&& other) noexcept {
    if (this != &other) {
      reset();
      address_ = std::exchange(other.address_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  // `size` bytes of `fd` from its start, shared, with protection `protection`; an empty
  // mapping when mmap() fails.
  static Mapping shared(int fd, size_t size, int protection) {
    Mapping mapping;
    void* address = ::mmap(nullptr, size, protection, MAP_SHARED, fd, 0);
    if (address != MAP_FAILED) {
      mapping.address_ = address;
      mapping.size_ = size;
    }
    return mapping;
  }

  bool valid() const { return address_ != nullptr; }
  // The mapped memory as a `T` (null when nothing is mapped).
  template <typename T>
  T* as() const {
    return static_cast<T*>(address_);
  }
  void reset() {
    if (address_) ::munmap(address_, size_);
    address_ = nullptr;
    size_ = 0;
  }

 private:
  void* address_ = nullptr;
  size_t size_ = 0;
};

}  // namespace pc
