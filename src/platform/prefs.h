// The player's key-value store: integer, float and text values under text keys.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace pf {

using PrefValue = std::variant<int32_t, float, std::string>;

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  bool has(const std::string& key) const { return values_.count(key) != 0; }
  // A value of another type than asked for reads as absent (nullopt).
  std::optional<int32_t> get_int(const std::string& key) const;
  std::optional<float> get_float(const std::string& key) const;
  std::optional<std::string> get_string(const std::string& key) const;

  void set_int(const std::string& key, int32_t v) { set(key, v); }
  void set_float(const std::string& key, float v) { set(key, v); }
  void set_string(const std::string& key, const std::string& v) { set(key, v); }
  void set(const std::string& key, PrefValue v);
  void remove(const std::string& key);
  void delete_all();

  const std::map<std::string, PrefValue>& entries() const { return values_; }

  // Makes every change since the last flush durable. The engine calls it at
  // the end of each frame and at quit, so a frame's writes land together.
  virtual void flush() { dirty_ = false; }
  bool dirty() const { return dirty_; }

 protected:
  std::map<std::string, PrefValue> values_;
  bool dirty_ = false;
};

// A store that lives only in memory (a fresh player, tests).
class MemoryPrefStore : public PrefStore {};

}  // namespace pf
