// A small least-recently-used map: caches of textures and fonts stay bounded
// however many sizes and texts a session draws.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace sdl {

template <class Key, class Value, class Hash = std::hash<Key>>
class Lru {
 public:
  using Drop = std::function<void(Value&)>;
  explicit Lru(std::size_t capacity, Drop drop = {}) : capacity_(capacity), drop_(std::move(drop)) {}
  ~Lru() { clear(); }
  Lru(const Lru&) = delete;
  Lru& operator=(const Lru&) = delete;

  // The value for a key, now the most recently used; null if absent.
  Value* find(const Key& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  // Whether a key is held, without making it recently used.
  bool contains(const Key& k) const { return index_.count(k) != 0; }

  // Stores a value, dropping the least recently used ones past the capacity.
  Value& put(const Key& k, Value v) {
    if (Value* old = find(k)) {
      if (drop_) drop_(*old);
      *old = std::move(v);
      return *old;
    }
    order_.emplace_front(k, std::move(v));
    index_[k] = order_.begin();
    while (order_.size() > capacity_) {
      auto& last = order_.back();
      if (drop_) drop_(last.second);
      index_.erase(last.first);
      order_.pop_back();
    }
    return order_.front().second;
  }

  // Drops one value, if held.
  void erase(const Key& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return;
    if (drop_) drop_(it->second->second);
    order_.erase(it->second);
    index_.erase(it);
  }

  void clear() {
    if (drop_)
      for (auto& e : order_) drop_(e.second);
    order_.clear();
    index_.clear();
  }

  std::size_t size() const { return order_.size(); }
  std::size_t capacity() const { return capacity_; }

 private:
  using Entry = std::pair<Key, Value>;
  std::size_t capacity_;
  Drop drop_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace sdl
