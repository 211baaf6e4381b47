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

// The dogs' one-shots are played from a quarter of the way in, so their
// motion lives in the rest: 0 up to that point, then 0..1.
float after_quarter(float n) { return n <= 0.25f ? 0 : (n - 0.25f) / 0.75f; }

float ease_out(float t) { return 1 - (1 - t) * (1 - t); }

// A dog or an egg stands on its feet: a pose that tilts or squashes it keeps
// the point under it where it is. That point, the shadow of every drawing, is
// this far below the middle of the 230-unit box.
constexpr float kFeet = 100;

pf::Pose on_feet(float degrees, pf::Vec2 scale, float lift = 0) {
  pf::Pose p;
  p.rotation = degrees;
  p.scale = scale;
  float r = degrees * kPi / 180;
  p.offset = {-kFeet * scale.y * std::sin(r), -kFeet + kFeet * scale.y * std::cos(r) + lift};
  return p;
}

}  // namespace

Clip egg_moved() {
  // The egg rocks on its base three times, less each time, as if something
  // inside were pushing.
  static const Clip c = make("egg_moved", 0.9f, false, [](float n) {
    float k = after_quarter(n);
    float fade = (1 - k) * (1 - k);
    float squash = 0.05f * std::sin(kPi * std::fmin(1.0f, k * 4));
    return on_feet(13 * std::sin(3 * 2 * kPi * k) * fade, {1 + squash, 1 - squash});
  });
  return c;
}

Clip squeeze_for_cat() {
  // Squashed into the ground as the coin comes out, stretched up, settled.
  static const Clip c = make("squeeze_for_cat", 0.45f, false, [](float n) {
    float k = after_quarter(n);
    float sx = 1, sy = 1;
    if (k < 0.4f) {
      float a = std::sin(kPi * k / 0.4f);
      sx = 1 + 0.14f * a, sy = 1 - 0.16f * a;
    } else {
      float a = std::sin(kPi * (k - 0.4f) / 0.6f) * (1 - k) / 0.6f;
      sx = 1 - 0.06f * a, sy = 1 + 0.1f * a;
    }
    return on_feet(0, {sx, sy});
  });
  return c;
}

Clip increase_anim() {
  // Out of the egg: it springs up from the egg's size past its own, then
  // settles with a small bounce.
  static const Clip c = make("increase_anim", 0.6f, false, [](float n) {
    float k = after_quarter(n);
    float s;
    if (k < 0.45f)
      s = 0.7f + 0.5f * ease_out(k / 0.45f);
    else if (k < 0.75f)
      s = 1.2f - 0.26f * ease_out((k - 0.45f) / 0.3f);
    else
      s = 0.94f + 0.06f * ease_out((k - 0.75f) / 0.25f);
    // Taller than wide on the way up: a jump, not a balloon.
    float stretch = k < 0.45f ? 0.08f * std::sin(kPi * k / 0.45f) : 0;
    return on_feet(0, {s - stretch, s + stretch});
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
  // A waddle: rocking from foot to foot, a little hop on each step.
  static const Clip c = make("cat_walk", 0.5f, true, [](float n) {
    float step = std::sin(2 * kPi * n);
    return on_feet(6 * step, {1, 1}, 14 * std::fabs(step));
  });
  return c;
}

Clip popup_rise() {
  static const Clip c = make("popup_rise", 1.0f, false, [](float n) {
    pf::Pose p;
    float s = n < 0.15f ? 0.6f + 0.4f * ease_out(n / 0.15f) : 1;
    p.scale = {s, s};
    p.alpha = fade_after(n, 0.6f, 0.4f);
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
    // Gone well before its end, so the dog's own pop shows through.
    p.alpha = (1 - n) * (1 - n);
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
                               p.alpha = fade_after(n, 0.85f, 0.15f);
                               return p;
                             },
                             {{1.0f, "Endanimation"}});
  return c;
}

Clip merge_burst() {
  static const Clip c = make("merge_burst", 0.55f, false, [](float n) {
    pf::Pose p;
    float s = 0.35f + 1.0f * ease_out(n);
    p.scale = {s, s};
    p.rotation = -30 * n;
    p.alpha = fade_after(n, 0.3f, 0.7f);
    return p;
  });
  return c;
}

Clip hint_glow() {
  static const Clip c = make("hint_glow", 0.8f, true, [](float n) {
    pf::Pose p;
    p.alpha = 0.75f + 0.25f * std::sin(2 * kPi * n);
    return p;
  });
  return c;
}

Clip hint_pulse() {
  // Slow and small: an invitation, not an alarm.
  static const Clip c = make("hint_pulse", 1.4f, true, [](float n) {
    pf::Pose p;
    float beat = 0.5f - 0.5f * std::cos(2 * kPi * n);
    float s = 0.92f + 0.14f * beat;
    p.scale = {s, s};
    p.alpha = 0.45f + 0.55f * beat;
    return p;
  });
  return c;
}

Clip badge_pop() {
  static const Clip c = make("badge_pop", 2.0f, true, [](float n) {
    pf::Pose p;
    float s = n < 0.1f ? 1.25f - 0.25f * ease_out(n / 0.1f)
                       : 1 + 0.12f * std::fmax(0.0f, std::sin(kPi * (n - 0.8f) / 0.2f));
    p.scale = {s, s};
    return p;
  });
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

void FrontLayerOnly::start() {
  // The field's layers are made once with the scene and only change places.
  if (const pf::Object* field = object().parent())
    for (const pf::Object* other : field->children())
      if (other != &object() && other->get<FrontLayerOnly>()) others_.push_back(other);
}

void FrontLayerOnly::update(float) {
  const int mine = object().sibling_index();
  bool front = true;
  for (const pf::Object* other : others_) front = front && other->sibling_index() < mine;
  alpha = front ? 1 : 0;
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
