#include "backends/headless/bot.h"

#include <vector>

#include "creatures/level_table.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace {

// Frames a drag takes from press to release, as the script's `drag` does.
constexpr int kDragSteps = 6;

pf::Vec2 screen_centre(pf::App& app, const pf::Object& o) {
  pf::Object::Box b = o.local_box();
  return app.camera().world_to_screen(o.world_matrix().apply({b.x + b.w / 2, b.y + b.h / 2}));
}

// The right and bottom edges are outside: on a screen 1080 wide, x = 1079.5 counts and x = 1080
// does not.
bool on_screen(pf::App& app, pf::Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x < app.camera().screen_width && p.y < app.camera().screen_height;
}

}  // namespace

// A random player plays one game: it never opens the panel that moves games,
// where a tap could put an old copy of its own in place of the one it plays
// (the script tests play that panel).
Bot::Bot(uint64_t seed) : avoid{"button_menu_transfer_enter"}, rng_(seed ^ 0x9e3779b97f4a7c15ULL) {}

bool Bot::avoided_at(pf::App& app, pf::Vec2 p) const {
  pf::Object* hit = pf::PointerInput::receiver_for(pf::PointerInput::raycast(app.scene(), app.camera(), p));
  auto* b = hit ? hit->get<pf::Button>() : nullptr;
  return b && avoid.count(b->handler);
}

void Bot::present(pf::App& app) {
  if (app.quitting()) return;
  // A running drag comes before the wait, so wait_ stands still until the finger is lifted. The
  // pause chosen below therefore counts from the end of a drag that act() has just begun.
  if (drag_.step >= 0) {
    step_drag(app);
    return;
  }
  // The count drops before the test, so a wait of 3 lets two calls pass and acts on the third.
  if (--wait_ > 0) return;
  act(app);
  // A player's pace: a few gestures a second, and now and then a break long
  // enough for the spawn timer to fill the field and the coins to pile up.
  if (rng_.range_int(0, 200) == 0) {
    wait_ = rng_.range_int(300, 3600);
    ++stats_.pauses;
  } else {
    wait_ = rng_.range_int(3, 30);
  }
}

void Bot::act(pf::App& app) {
  // Weights of the gestures; one that finds nothing to do falls to the next.
  const int roll = rng_.range_int(0, 100);
  // The limits add up, and a failed gesture falls through to every later one. A roll of 10 with no
  // pair tries an egg, then a dog, then a button, and then sets the advert result if the adverts
  // are simulated.
  if (roll < 30 && drag_pair(app)) return;
  if (roll < 50 && tap_tagged(app, "egg_tag")) return;
  if (roll < 70 && tap_tagged(app, "cat")) return;
  if (roll < 90 && press_button(app)) return;
  if (roll < 94) {
    // What the next advert reports: mostly watched to the end.
    if (auto* ads = dynamic_cast<pf::SimulatedAds*>(&app.ads())) {
      // Of the ten values, 0 to 6 give Finished, 7 and 8 Skipped, and 9 Failed.
      const int r = rng_.range_int(0, 10);
      ads->next_result = r < 7   ? pf::AdResult::Finished
                         : r < 9 ? pf::AdResult::Skipped
                                 : pf::AdResult::Failed;
      return;
    }
  }
  if (roll < 97 && drag_stray(app)) return;
  tap_anywhere(app);
}

bool Bot::tap_tagged(pf::App& app, const char* kind) {
  std::vector<pf::Object*> found;
  if (std::string(kind) == "cat") {
    for (int k = 1; k <= kMaxLevel; ++k)
      for (pf::Object* o : app.scene().find_with_tag(level_tag(k))) found.push_back(o);
  } else {
    found = app.scene().find_with_tag(kind);
  }
  if (found.empty()) return false;
  pf::Object* o = found[static_cast<size_t>(rng_.range_int(0, static_cast<int>(found.size())))];
  pf::Vec2 p = screen_centre(app, *o);
  if (!on_screen(app, p) || avoided_at(app, p)) return false;
  app.input().push_down(p);
  app.input().push_up(p);
  ++stats_.releases;
  ++(o->tag == "egg_tag" ? stats_.egg_taps : stats_.dog_taps);
  return true;
}

bool Bot::drag_pair(pf::App& app) {
  std::vector<std::vector<pf::Object*>> pairs;
  // The choice is made first among the levels with two or more dogs and then within one, so a
  // crowded level is no likelier than a level with a single pair.
  for (int k = 1; k <= kMaxLevel; ++k) {
    auto dogs = app.scene().find_with_tag(level_tag(k));
    if (dogs.size() >= 2) pairs.push_back(std::move(dogs));
  }
  if (pairs.empty()) return false;
  auto& dogs = pairs[static_cast<size_t>(rng_.range_int(0, static_cast<int>(pairs.size())))];
  const int n = static_cast<int>(dogs.size());
  const int a = rng_.range_int(0, n);
  // Drawing from one value fewer and stepping over `a` gives two different dogs without a retry.
  // With n = 3 and a = 1, a draw of 0 stays 0 and a draw of 1 becomes 2.
  int b = rng_.range_int(0, n - 1);
  if (b >= a) ++b;
  drag_ = {dogs[static_cast<size_t>(a)], dogs[static_cast<size_t>(b)], {}, {}, 0};
  drag_.start = screen_centre(app, *dogs[static_cast<size_t>(a)]);
  if (!on_screen(app, drag_.start)) {
    // The drag was already stored with step 0, so it must be cancelled here, or the next present()
    // would go on with it.
    drag_.step = -1;
    return false;
  }
  ++stats_.merge_drags;
  step_drag(app);
  return true;
}

bool Bot::drag_stray(pf::App& app) {
  std::vector<pf::Object*> dogs;
  for (int k = 1; k <= kMaxLevel; ++k)
    for (pf::Object* o : app.scene().find_with_tag(level_tag(k))) dogs.push_back(o);
  if (dogs.empty()) return false;
  pf::Object* o = dogs[static_cast<size_t>(rng_.range_int(0, static_cast<int>(dogs.size())))];
  drag_ = {o, {}, screen_centre(app, *o), {}, 0};
  // Anywhere on the screen, the bars and the edges included.
  drag_.end = {rng_.range(0, app.camera().screen_width - 1), rng_.range(0, app.camera().screen_height - 1)};
  if (!on_screen(app, drag_.start)) {
    drag_.step = -1;
    return false;
  }
  ++stats_.stray_drags;
  step_drag(app);
  return true;
}

void Bot::step_drag(pf::App& app) {
  // The target dog keeps wandering, so the finger follows it.
  if (pf::Object* to = drag_.to.get()) drag_.end = screen_centre(app, *to);
  if (drag_.step == 0) {
    app.input().push_down(drag_.start);
  } else if (drag_.step <= kDragSteps) {
    const float t = static_cast<float>(drag_.step) / kDragSteps;
    app.input().push_move(drag_.start + (drag_.end - drag_.start) * t);
  } else {
    // A lift on a button the bot keeps away from goes off the screen instead.
    app.input().push_up(avoided_at(app, drag_.end) ? pf::Vec2{-100, -100} : drag_.end);
    ++stats_.releases;
    drag_.step = -1;
    return;
  }
  ++drag_.step;
}

bool Bot::press_button(pf::App& app) {
  std::vector<std::pair<pf::Object*, pf::Vec2>> reachable;
  app.scene().walk([&](pf::Object& o) {
    auto* b = o.get<pf::Button>();
    if (!b || !b->interactable || !o.active_in_hierarchy() || avoid.count(b->handler)) return;
    pf::Vec2 p = screen_centre(app, o);
    if (!on_screen(app, p)) return;
    // A button counts only if a ray at its centre comes back to it, so one covered by a panel or
    // another button is left out.
    if (pf::PointerInput::receiver_for(pf::PointerInput::raycast(app.scene(), app.camera(), p)) == &o)
      reachable.emplace_back(&o, p);
  });
  if (reachable.empty()) return false;
  auto& [o, p] = reachable[static_cast<size_t>(rng_.range_int(0, static_cast<int>(reachable.size())))];
  app.input().push_down(p);
  app.input().push_up(p);
  ++stats_.releases;
  ++stats_.presses;
  ++stats_.by_handler[o->get<pf::Button>()->handler];
  return true;
}

void Bot::tap_anywhere(pf::App& app) {
  pf::Vec2 p{rng_.range(0, app.camera().screen_width - 1), rng_.range(0, app.camera().screen_height - 1)};
  if (avoided_at(app, p)) return;
  app.input().push_down(p);
  app.input().push_up(p);
  ++stats_.releases;
  ++stats_.stray_taps;
}
