/*
 * Owns the running scene and drives it frame by frame: creation steps, input, updates, due
 * routines, clean-up, then a requested scene change and the store's flush. The order matters,
 * since objects and scenes end only after the passes that hold pointers to them. Quit and suspend
 * share the components' quit steps, but only quit stops later frames.
 */
#include "platform/app.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/object.h"

namespace pf {

App::App(Services services, uint64_t seed) : services_(services), random_(seed), mixer_(*services.audio) {
  camera_.screen_width = static_cast<float>(services_.system->screen_width());
  camera_.screen_height = static_cast<float>(services_.system->screen_height());
}

App::~App() {
  mixer_.stop_all();
  scene_.reset();
}

void App::register_scene(int number, SceneBuilder build) { builders_[number] = std::move(build); }

void App::start(int scene) { swap_scene(scene); }

void App::swap_scene(int number) {
  // An unknown number is turned away before anything of the running scene is touched.
  if (!builders_.count(number)) {
    log("no scene " + std::to_string(number) + "; staying where we are");
    return;
  }
  input_.cancel();
  keys_.cancel();
  mixer_.stop_all();
  // Routines may capture components of the old scene, so they go before it does.
  routines_.clear();
  scene_.reset();  // all objects of the old scene end; class-wide state stays
  if (between_scenes_) {
    // Moved out and cleared before the call, so it runs once and may itself leave a new one. No
    // scene exists while it runs.
    std::function<void()> between = std::move(between_scenes_);
    between_scenes_ = nullptr;
    between();
  }
  scene_ = std::make_unique<Scene>(*this, number);
  builders_[number](*scene_);
  // A reference the builder forgot fails here, by its name, not at its first use.
  scene_->check_needs();
}

void App::frame(float dt) {
  if (!scene_ || quit_done_) return;
  dt_ = dt;
  time_ += dt;
  ++frame_;
  camera_.screen_width = static_cast<float>(services_.system->screen_width());
  camera_.screen_height = static_cast<float>(services_.system->screen_height());

  services_.ads->update(dt);
  run_creation_steps();
  input_.set_pixels_per_dp(services_.system->pixels_per_dp());
  input_.dispatch(*scene_, camera_);
  keys_.dispatch(*this);

  // Components created during this pass wait for the next frame.
  std::vector<Component*> snapshot = scene_->components();
  for (Component* c : snapshot) {
    Object& o = c->object();
    // Checked at each turn, not when the snapshot is taken, because an earlier component may have
    // destroyed or switched off this one.
    if (o.destroyed() || !o.active_in_hierarchy() || !c->enabled || !c->started()) continue;
    c->update(dt);
  }
  // After the updates, so a routine scheduled by an update with delay 0 still runs in this frame
  // and sees what all of them did.
  run_routines();

  scene_->collect_destroyed();
  mixer_.stop_orphans();
  // The request waits until here, when no component of the old scene is still running.
  if (pending_scene_ >= 0) {
    int n = pending_scene_;
    pending_scene_ = -1;
    swap_scene(n);
  }
  services_.prefs->flush();
}

void App::run_creation_steps() {
  // Creation steps may create objects whose own creation steps run in the
  // same pass, in creation order.
  for (int guard = 0; guard < 64; ++guard) {
    std::vector<Component*> pending;
    pending.swap(scene_->pending_start());
    if (pending.empty()) return;
    std::vector<Component*> waiting;
    for (Component* c : pending) {
      Object& o = c->object();
      if (o.destroyed()) continue;
      if (!o.active_in_hierarchy()) {
        waiting.push_back(c);  // starts when its object first becomes active
        continue;
      }
      c->started_ = true;
      c->start();
    }
    auto& now = scene_->pending_start();
    bool created_more = !now.empty();
    // Those still waiting go back in front, ahead of newer ones, to keep the creation order. If
    // nothing new was created the pass ends, as another round would find the same inactive
    // objects.
    now.insert(now.begin(), waiting.begin(), waiting.end());
    if (!created_more) return;
  }
}

void App::schedule(uint32_t owner, float seconds, std::function<void()> then) {
  routines_.push_back({owner, time_ + static_cast<double>(seconds), routine_order_++, std::move(then)});
}

void App::run_routines() {
  // Due routines run in the order they were scheduled; a routine scheduled by
  // another waits at least until the next frame.
  constexpr double kEpsilon = 1e-6;
  std::vector<Routine> due;
  for (auto it = routines_.begin(); it != routines_.end();) {
    // A routine whose owner is gone is dropped even before it is due.
    if (!Object::lookup(it->owner)) {
      it = routines_.erase(it);
    } else if (it->due <= time_ + kEpsilon) {
      due.push_back(std::move(*it));
      it = routines_.erase(it);
    } else {
      ++it;
    }
  }
  // With a 2 s routine scheduled before a 1 s one and both due in one long frame, the 2 s one runs
  // first.
  std::sort(due.begin(), due.end(), [](const Routine& a, const Routine& b) { return a.order < b.order; });
  int scene_before = scene_ ? scene_->number() : -1;
  Scene* scene_ptr = scene_.get();
  for (Routine& r : due) {
    // The rest belong to a scene that is no longer there.
    if (scene_.get() != scene_ptr || scene_before < 0) break;
    // Looked up again, since a routine run just before may have destroyed this owner.
    if (Object::lookup(r.owner)) r.then();
  }
}

void App::run_quit_steps() {
  if (!scene_) return;
  std::vector<Component*> snapshot = scene_->components();
  for (Component* c : snapshot) {
    Object& o = c->object();
    // Unlike in frame, a disabled component still gets its quit step.
    if (o.destroyed() || !o.active_in_hierarchy() || !c->started()) continue;
    c->on_quit();
  }
}

void App::quit() {
  if (quit_done_) return;
  run_quit_steps();
  services_.prefs->flush();
  quit_done_ = true;
}

void App::suspend() {
  if (quit_done_) return;
  // quit_done_ stays false, so play can go on and on_quit may run many times; it has to bear
  // repeating.
  run_quit_steps();
  services_.prefs->flush();
}

void App::log(const std::string& line) {
  // Lines pile up here until take_log empties the list.
  log_.push_back(line);
  services_.system->log(line);
}

std::vector<std::string> App::take_log() {
  std::vector<std::string> out;
  out.swap(log_);
  return out;
}

}  // namespace pf
