#include "platform/prefs.h"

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

std::optional<int32_t> PrefStore::get_int(const std::string& key) const { return typed<int32_t>(values_, key); }
std::optional<float> PrefStore::get_float(const std::string& key) const { return typed<float>(values_, key); }
std::optional<std::string> PrefStore::get_string(const std::string& key) const {
  return typed<std::string>(values_, key);
}

void PrefStore::set(const std::string& key, PrefValue v) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == v) return;
  values_[key] = std::move(v);
  dirty_ = true;
}

void PrefStore::remove(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void PrefStore::delete_all() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

}  // namespace pf
