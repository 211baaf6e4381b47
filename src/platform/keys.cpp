/*
 * Parses key names and hands queued keys and wheel turns to the game's rule. A key enters through
 * deliver_key, where a showing advert takes it first; otherwise it waits in the queue for
 * dispatch.
 */
#include "platform/keys.h"

#include "platform/ads.h"
#include "platform/app.h"

namespace pf {

namespace {

struct KeyName {
  const char* name;
  Key key;
};

constexpr KeyName kKeyNames[] = {
    {"Escape", Key::Escape},
    {"Backspace", Key::Backspace},
    {"Enter", Key::Enter},
    {"F11", Key::F11},
};

}  // namespace

bool parse_key(const std::string& name, KeyPress& out) {
  const std::string alt = "Alt+";
  // Searching from position 0 makes this a prefix test: "Alt+Enter" leaves "Enter" with alt set,
  // while "Alt+" alone leaves nothing, matches no name and keeps `out` untouched.
  const bool with_alt = name.rfind(alt, 0) == 0;
  const std::string rest = with_alt ? name.substr(alt.size()) : name;
  for (const KeyName& k : kKeyNames)
    if (rest == k.name) {
      out = {k.key, with_alt};
      return true;
    }
  return false;
}

const char* key_names() { return "Escape, Backspace, Enter or F11, each also with Alt+ before it"; }

bool toggles_full_screen(const KeyPress& press) {
  return press.key == Key::F11 || (press.key == Key::Enter && press.alt);
}

void KeyInput::dispatch(App& app) {
  std::vector<Raw> events;
  // Emptied before the loop, so a key pushed by a rule waits for the next dispatch.
  events.swap(queue_);
  for (const Raw& e : events) {
    if (e.notches != 0) {
      if (rule_.wheel) rule_.wheel(app, e.at, e.notches);
    } else if (!toggles_full_screen(e.press) && rule_.key) {
      rule_.key(app, e.press.key);
    }
  }
}

void deliver_key(App& app, SimulatedAds* ads, KeyPress press) {
  if (ads && ads->showing()) {
    if (press.key == Key::Escape || press.key == Key::Backspace) ads->close_early();
    return;
  }
  app.keys().push_key(press);
}

}  // namespace pf
