#pragma once
// A small open-addressing hash map for the alias table: keys are packed names (plain
// integers), slots sit in one array, nothing is allocated per entry.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

template <typename Key, typename Value>
class FlatMap {
 public:
  // The value of `key`, added with `initial` when it is new.
  Value& at(const Key& key, Value initial, bool* added = nullptr) {
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    Slot& slot = find(slots_, key);
    if (added != nullptr) *added = !slot.used;
    if (!slot.used) {
      slot = Slot{key, initial, true};
      ++size_;
    }
    return slot.value;
  }
  const Value* get(const Key& key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = find(const_cast<std::vector<Slot>&>(slots_), key);
    return slot.used ? &slot.value : nullptr;
  }
  bool contains(const Key& key) const { return get(key) != nullptr; }
  size_t size() const { return size_; }
  void clear() {
    slots_.clear();
    size_ = 0;
  }
  template <typename F>
  void forEach(F&& f) const {
    for (const Slot& slot : slots_) {
      if (slot.used) f(slot.key, slot.value);
    }
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };

  static Slot& find(std::vector<Slot>& slots, const Key& key) {
    const size_t mask = slots.size() - 1;
    for (size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
      if (!slots[i].used || slots[i].key == key) return slots[i];
    }
  }
  void grow() {
    std::vector<Slot> larger(slots_.empty() ? 16 : slots_.size() * 2);
    for (const Slot& slot : slots_) {
      if (slot.used) find(larger, slot.key) = slot;
    }
    slots_.swap(larger);
  }
  static size_t hashOf(const Key& key) {
    const uint64_t mixed = key.hash() * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed ^ (mixed >> 29));
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace pc
