// A small least-recently-used map: caches of textures and fonts stay bounded
// however many sizes and texts a session draws. Bounded by the number of
// values, or by their total weight (bytes, say) when given a way to weigh one.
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
  using Weigh = std::function<std::size_t(const Value&)>;
  explicit Lru(std::size_t capacity, Drop drop = {}, Weigh weigh = {})
      : capacity_(capacity), drop_(std::move(drop)), weigh_(std::move(weigh)) {}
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
      weight_ -= weight_of(*old);
      if (drop_) drop_(*old);
      *old = std::move(v);
      weight_ += weight_of(*old);
      shrink();
      return order_.front().second;
    }
    order_.emplace_front(k, std::move(v));
    index_[k] = order_.begin();
    weight_ += weight_of(order_.front().second);
    shrink();
    return order_.front().second;
  }

  // Drops one value, if held.
  void erase(const Key& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return;
    weight_ -= weight_of(it->second->second);
    if (drop_) drop_(it->second->second);
    order_.erase(it->second);
    index_.erase(it);
  }

  void clear() {
    if (drop_)
      for (auto& e : order_) drop_(e.second);
    order_.clear();
    index_.clear();
    weight_ = 0;
  }

  std::size_t size() const { return order_.size(); }
  std::size_t capacity() const { return capacity_; }
  void set_capacity(std::size_t c) {
    capacity_ = c;
    shrink();
  }
  // The values' total weight (their number when not weighed).
  std::size_t weight() const { return weight_; }

 private:
  using Entry = std::pair<Key, Value>;
  std::size_t weight_of(const Value& v) const { return weigh_ ? weigh_(v) : 1; }
  // Past the capacity, the least recently used go; the newest always stays.
  void shrink() {
    while (weight_ > capacity_ && order_.size() > 1) {
      auto& last = order_.back();
      weight_ -= weight_of(last.second);
      if (drop_) drop_(last.second);
      index_.erase(last.first);
      order_.pop_back();
    }
  }
  std::size_t capacity_;
  Drop drop_;
  Weigh weigh_;
  std::size_t weight_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace sdl
