// Procedural animation: named states are short motions (offset, scale,
// rotation, alpha over time) that change only how an object is drawn, plus
// events that call a method of the object at a moment of the motion.
#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace pf {

struct Pose {
  Vec2 offset{0, 0};  // local units
  Vec2 scale{1, 1};
  float rotation = 0;  // degrees
  float alpha = 1;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::function<Pose(float normalized)> pose;
  struct Event {
    float normalized;
    std::string method;
  };
  std::vector<Event> events;
};

class Animator : public Component {
 public:
  void add_state(std::shared_ptr<const AnimationClip> clip);
  // While the boolean parameter is true and no other state plays, this looping state plays.
  void bind_bool_state(std::string parameter, std::string state);

  // Plays a state from a normalized time. Without a time, a state that is
  // already playing goes on, and another one starts from its beginning.
  void play(std::string_view state, int layer = 0,
            float normalized_time = -std::numeric_limits<float>::infinity());
  void set_bool(const std::string& parameter, bool value) { bools_[parameter] = value; }
  bool get_bool(const std::string& parameter) const;

  const std::string& current_state() const { return current_; }
  float normalized_time() const;
  Pose pose() const;  // identity while disabled or idle

  void update(float dt) override;

 private:
  const AnimationClip* find(std::string_view name) const;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> states_;
  std::map<std::string, bool> bools_;
  std::vector<std::pair<std::string, std::string>> bool_states_;
  std::string current_;
  float time_ = 0;  // seconds into the current state
  bool from_bool_ = false;
};

}  // namespace pf
