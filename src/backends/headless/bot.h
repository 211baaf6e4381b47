// A random player for long headless runs: taps eggs and dogs, drags dogs of
// one level together, presses whatever button it can reach (buys, upgrades,
// adverts, menus, languages, eras) and now and then puts the phone down.
// It acts between frames, as a finger would, through the same pointer input
// a player uses; the same seed plays the same game.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "backends/headless/runner.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/random.h"

struct BotStats {
  long egg_taps = 0;
  long dog_taps = 0;
  long merge_drags = 0;  // two dogs of one level dragged together
  long stray_drags = 0;  // a dog dragged somewhere on the field
  long stray_taps = 0;   // anywhere on the screen
  long presses = 0;
  long pauses = 0;                         // long breaks, when the field fills by itself
  long releases = 0;                       // every lift of the finger: any of them may land on a button
  std::map<std::string, long> by_handler;  // presses per button handler
};

class Bot : public Presenter {
 public:
  explicit Bot(uint64_t seed);

  // Called after every frame: queues the next gesture, if it is time for one.
  void present(pf::App& app) override;

  // Handlers the bot never presses, nor taps or lifts a finger on (a soak
  // that must stay in the main game leaves out the way to the final screen,
  // say). The panel that moves games is left out from the start.
  std::set<std::string> avoid;
  const BotStats& stats() const { return stats_; }

 private:
  void act(pf::App& app);
  bool tap_tagged(pf::App& app, const char* kind);
  bool drag_pair(pf::App& app);
  bool drag_stray(pf::App& app);
  bool press_button(pf::App& app);
  void tap_anywhere(pf::App& app);
  void step_drag(pf::App& app);
  // Whether a finger at `p` would reach a button of `avoid`.
  bool avoided_at(pf::App& app, pf::Vec2 p) const;

  pf::Random rng_;
  int wait_ = 30;  // frames until the next gesture
  struct Drag {
    pf::Handle from;
    pf::Handle to;  // null for a drag to a point
    pf::Vec2 start{}, end{};
    int step = -1;  // -1: no drag in progress
  } drag_;
  BotStats stats_;
};
