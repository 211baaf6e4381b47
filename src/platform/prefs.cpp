/*
 * Reads and changes an in-memory map of typed values, and tracks whether it has changed since
 * dirty_ was last lowered. The getters share one lookup that checks the stored type, and the
 * mutators raise dirty_ only when the map really changes.
 */
#include "platform/prefs.h"

#include <cstring>

namespace pf {

namespace {
template <class T>
std::optional<T> typed(const std::map<std::string, PrefValue>& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}
}  // namespace

std::optional<int32_t> PrefStore::get_int(const std::string& key) const {
  return typed<int32_t>(values_, key);
}
std::optional<float> PrefStore::get_float(const std::string& key) const { return typed<float>(values_, key); }
std::optional<std::string> PrefStore::get_string(const std::string& key) const {
  return typed<std::string>(values_, key);
}

namespace {
// Same type and, for floats, the same bits: -0 differs from 0, and NaN
// equals NaN, so rewriting an unchanged value never dirties the store.
bool identical(const PrefValue& a, const PrefValue& b) {
  // Past this test b holds a float whenever a does, so the get_if on b below cannot give null.
  if (a.index() != b.index()) return false;
  if (auto* fa = std::get_if<float>(&a)) {
    uint32_t bits_a, bits_b;
    std::memcpy(&bits_a, fa, sizeof bits_a);
    std::memcpy(&bits_b, std::get_if<float>(&b), sizeof bits_b);
    return bits_a == bits_b;
  }
  return a == b;
}
}  // namespace

void PrefStore::set(const std::string& key, PrefValue v) {
  auto it = values_.find(key);
  // Int 1 over int 1 stops here; int 1 over float 1 goes on, because the types differ.
  if (it != values_.end() && identical(it->second, v)) return;
  values_[key] = std::move(v);
  dirty_ = true;
}

void PrefStore::remove(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void PrefStore::delete_all() {
  // Tested before clear(), after which the map would look empty.
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

}  // namespace pf
