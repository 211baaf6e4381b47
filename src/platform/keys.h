// The keyboard and the mouse wheel: a backend queues the keys a player
// presses and the wheel's turns, and the next frame hands them to the rule
// the game installs (what Escape closes, what Enter presses, what the wheel
// scrolls). Keys the window keeps for itself (full screen) never reach it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace pf {

class App;
class SimulatedAds;

enum class Key { Escape, Backspace, Enter, F11 };

struct KeyPress {
  Key key = Key::Escape;
  bool alt = false;
};

// "Escape", "Backspace", "Enter", "F11", with "Alt+" before any of them;
// false for a name that is none of these.
bool parse_key(const std::string& name, KeyPress& out);
// The names parse_key reads, for messages.
const char* key_names();

// F11 and Alt+Enter switch the window's full screen on and off.
bool toggles_full_screen(const KeyPress& press);

// What the game does with keys and wheel turns; either may be empty.
struct KeyRule {
  std::function<void(App&, Key)> key;
  // `notches` up (away from the player) are positive, at `screen_px`.
  std::function<void(App&, Vec2 screen_px, float notches)> wheel;
};

class KeyInput {
 public:
  void push_key(KeyPress press) { queue_.push_back({press, {}, 0}); }
  void push_wheel(Vec2 screen_px, float notches) { queue_.push_back({{}, screen_px, notches}); }
  void set_rule(KeyRule rule) { rule_ = std::move(rule); }
  // Hands the queued keys and turns to the rule, in the order they came.
  void dispatch(App& app);
  void cancel() { queue_.clear(); }

 private:
  struct Raw {
    KeyPress press;
    Vec2 at;
    float notches;  // 0: a key
  };
  std::vector<Raw> queue_;
  KeyRule rule_;
};

// A key from a backend, as the game takes it: while the advert covers the
// screen, Escape and Backspace close it early (as its close button does)
// and no key reaches the game; otherwise it goes to the next frame. The
// caller keeps the full-screen keys for itself.
void deliver_key(App& app, SimulatedAds* ads, KeyPress press);

}  // namespace pf
