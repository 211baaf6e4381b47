#include "content/animations.h"

#include <cmath>

#include "platform/app.h"

namespace anim {

namespace {

constexpr float kPi = 3.14159265358979f;

Clip make(const char* name, float length, bool loop, std::function<pf::Pose(float)> pose,
          std::vector<pf::AnimationClip::Event> events = {}) {
  auto c = std::make_shared<pf::AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  c->pose = std::move(pose);
  c->events = std::move(events);
  return c;
}

// 0 at `from`, rising to 1 and back to 0 at 1; the dogs' one-shots are played
// from a quarter of the way in, so their motion lives in that stretch.
float hump(float n, float from) {
  if (n <= from) return 0;
  return std::sin(kPi * (n - from) / (1 - from));
}

float ease_out(float t) { return 1 - (1 - t) * (1 - t); }

}  // namespace

Clip egg_moved() {
  static const Clip c = make("egg_moved", 0.9f, false, [](float n) {
    pf::Pose p;
    float k = n <= 0.25f ? 0 : (n - 0.25f) / 0.75f;
    p.rotation = 14 * std::sin(3 * 2 * kPi * k) * (1 - k);
    p.scale = {1 + 0.05f * hump(n, 0.25f), 1 - 0.05f * hump(n, 0.25f)};
    return p;
  });
  return c;
}

Clip squeeze_for_cat() {
  static const Clip c = make("squeeze_for_cat", 0.45f, false, [](float n) {
    pf::Pose p;
    float a = hump(n, 0.25f);
    p.scale = {1 + 0.14f * a, 1 - 0.12f * a};
    p.offset = {0, -14 * a};
    return p;
  });
  return c;
}

Clip increase_anim() {
  static const Clip c = make("increase_anim", 0.6f, false, [](float n) {
    pf::Pose p;
    float k = n <= 0.25f ? 0 : (n - 0.25f) / 0.75f;
    // From the egg's size up past the dog's, then settling.
    float s = k < 0.55f ? 0.7f + 0.5f * ease_out(k / 0.55f) : 1.2f - 0.2f * ease_out((k - 0.55f) / 0.45f);
    p.scale = {s, s};
    return p;
  });
  return c;
}

Clip button_add_cat_1() {
  static const Clip c = make("button_add_cat_1", 0.9f, true, [](float n) {
    pf::Pose p;
    float s = 1 + 0.12f * std::sin(kPi * n) * std::sin(kPi * n);
    p.scale = {s, s};
    return p;
  });
  return c;
}

Clip cat_walk() {
  static const Clip c = make("cat_walk", 0.5f, true, [](float n) {
    pf::Pose p;
    p.offset = {0, 16 * std::fabs(std::sin(2 * kPi * n))};
    p.rotation = 5 * std::sin(2 * kPi * n);
    return p;
  });
  return c;
}

Clip popup_rise() {
  static const Clip c = make("popup_rise", 1.0f, false, [](float n) {
    pf::Pose p;
    float s = n < 0.15f ? 0.6f + 0.4f * ease_out(n / 0.15f) : 1;
    p.scale = {s, s};
    p.alpha = n < 0.6f ? 1 : 1 - (n - 0.6f) / 0.4f;
    return p;
  });
  return c;
}

Clip bang_burst() {
  static const Clip c = make("bang_burst", 0.6f, false, [](float n) {
    pf::Pose p;
    float s = 0.5f + 0.9f * ease_out(n);
    p.scale = {s, s};
    p.rotation = 40 * n;
    p.alpha = 1 - n * n;
    return p;
  });
  return c;
}

Clip lucky_show() {
  static const Clip c = make("lucky_show", 2.2f, false,
                             [](float n) {
                               pf::Pose p;
                               float s = n < 0.1f ? 0.3f + 0.8f * ease_out(n / 0.1f)
                                                  : (n < 0.18f ? 1.1f - 0.1f * (n - 0.1f) / 0.08f : 1);
                               p.scale = {s, s};
                               p.alpha = n < 0.85f ? 1 : 1 - (n - 0.85f) / 0.15f;
                               return p;
                             },
                             {{1.0f, "Endanimation"}});
  return c;
}

Clip dim_in() {
  static const Clip c = make("dim_in", 0.15f, false, [](float n) {
    pf::Pose p;
    p.alpha = ease_out(n);
    return p;
  });
  return c;
}

Clip panel_in() {
  static const Clip c = make("panel_in", 0.24f, false, [](float n) {
    pf::Pose p;
    // Quickly up to a touch over its size, then back to it.
    float s = n < 0.6f ? 0.82f + 0.22f * ease_out(n / 0.6f) : 1.04f - 0.04f * ease_out((n - 0.6f) / 0.4f);
    p.scale = {s, s};
    return p;
  });
  return c;
}

void PlayOnShow::update(float) {
  uint64_t frame = app().frame_count();
  // A frame skipped means the object was hidden in between.
  if (frame != last_frame_ + 1 || last_frame_ == 0)
    if (auto* a = object().get<pf::Animator>()) a->play(state_, 0, 0);
  last_frame_ = frame;
}

void add_dialog_motion(pf::Object& veil, pf::Object& form) {
  auto motion = [](pf::Object& o, const Clip& clip) {
    o.add<PlayOnShow>(clip->name);
    auto& a = o.add<pf::Animator>();
    a.add_state(clip);
    // Already at its first pose before its first frame, so a dialog shown
    // before its components have started never flashes at full size.
    a.play(clip->name, 0, 0);
  };
  motion(veil, dim_in());
  motion(form, panel_in());
}

void add_creature_states(pf::Animator& animator) {
  animator.add_state(egg_moved());
  animator.add_state(squeeze_for_cat());
  animator.add_state(increase_anim());
  animator.add_state(cat_walk());
  animator.bind_bool_state("cat_move", "cat_walk");
}

}  // namespace anim
