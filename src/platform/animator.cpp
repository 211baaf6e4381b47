/*
 * Plays one named state at a time, chosen by play() or, when that leaves room, by a boolean
 * parameter. update() settles the state, advances its time and calls the object's methods for
 * events passed; pose() derives the drawing from the same time.
 */
#include "platform/animator.h"

#include <cmath>

#include "platform/object.h"

namespace pf {

void Animator::add_state(std::shared_ptr<const AnimationClip> clip) {
  std::string name = clip->name;
  states_[name] = std::move(clip);
}

void Animator::bind_bool_state(std::string parameter, std::string state) {
  bool_states_.emplace_back(std::move(parameter), std::move(state));
}

const AnimationClip* Animator::find(std::string_view name) const {
  auto it = states_.find(name);
  return it == states_.end() ? nullptr : it->second.get();
}

bool Animator::get_bool(const std::string& parameter) const {
  auto it = bools_.find(parameter);
  return it != bools_.end() && it->second;
}

void Animator::play(std::string_view state, int /*layer*/, float normalized_time) {
  const AnimationClip* clip = find(state);
  if (!clip) return;
  // Infinity means no time was given. A state running because of a boolean still restarts here,
  // now as an explicitly played one.
  bool keep = std::isinf(normalized_time) && current_ == state && !from_bool_;
  if (keep) return;
  current_ = clip->name;
  from_bool_ = false;
  float t = std::isinf(normalized_time) ? 0 : normalized_time;
  time_ = t * clip->length;
}

float Animator::normalized_time() const {
  const AnimationClip* clip = find(current_);
  if (!clip || clip->length <= 0) return 0;
  return time_ / clip->length;
}

Pose Animator::pose() const {
  if (!enabled) return {};
  const AnimationClip* clip = find(current_);
  if (!clip || !clip->pose) return {};
  float n = normalized_time();
  // A loop at 1.25 shows 0.25; an ended one-shot, whose time keeps growing, is held at 1.
  if (clip->loop) n -= std::floor(n);
  return clip->pose(n > 1 ? 1 : n);
}

void Animator::update(float dt) {
  // A one-shot state that has ended gives way to a looping bool state.
  const AnimationClip* clip = find(current_);
  bool idle = !clip || (!clip->loop && normalized_time() >= 1) || from_bool_;
  if (idle) {
    std::string wanted;
    // With several parameters true, the one bound last wins.
    for (auto& [param, state] : bool_states_)
      if (get_bool(param)) wanted = state;
    if (!wanted.empty() && (current_ != wanted || !from_bool_)) {
      current_ = wanted;
      time_ = 0;
      from_bool_ = true;
    } else if (wanted.empty() && from_bool_) {
      current_.clear();
      from_bool_ = false;
    }
    clip = find(current_);
  }
  if (!clip) return;
  float before = normalized_time();
  time_ += dt;
  float after = normalized_time();
  if (clip->loop) {
    before -= std::floor(before);
    after -= std::floor(after);
  }
  std::vector<std::string> due;
  for (const auto& e : clip->events) {
    // The start is excluded and the end included, so an event on a frame boundary fires once. When
    // a loop wraps from 0.9 to 0.1, events at 0.95 and 0.05 fire, one at 0.5 does not.
    bool crossed = before <= after ? (e.normalized > before && e.normalized <= after)
                                   : (e.normalized > before || e.normalized <= after);
    if (crossed) due.push_back(e.method);
  }
  // Called only after the clip has been read, since a method may change the state or destroy the
  // object.
  for (const auto& m : due) {
    if (object().destroyed()) break;
    object().call_method(m);
  }
}

}  // namespace pf
