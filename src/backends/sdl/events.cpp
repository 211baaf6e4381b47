/*
 * Turns SDL events into game input and works out the timing of frames. EventRouter::route sorts
 * each event: mouse and finger positions become pixels and go through pointer, key presses go
 * through key, and what is left for the loop comes back as an Outcome. The sizes from set_sizes
 * must be kept current, since mouse scaling, finger positions and the advert's close button all
 * depend on them. FramePacer and frame_seconds stand apart from the router and read no clock: the
 * caller passes in the ticks.
 */
#include "backends/sdl/events.h"

#include <SDL.h>

#include <algorithm>

#include "backends/sdl/painter.h"
#include "platform/ads.h"
#include "platform/app.h"

namespace sdl {

namespace {
enum Kind { Down, Move, Up };
}

void EventRouter::set_sizes(int window_w, int window_h, int pixels_w, int pixels_h) {
  pixels_w_ = pixels_w;
  pixels_h_ = pixels_h;
  // A window 540 points wide with 1080 pixels gives 2, so a mouse x of 100 becomes 200. A width of
  // zero gives 1 instead of dividing by it.
  scale_x_ = window_w > 0 ? static_cast<float>(pixels_w) / static_cast<float>(window_w) : 1;
  scale_y_ = window_h > 0 ? static_cast<float>(pixels_h) / static_cast<float>(window_h) : 1;
}

int EventRouter::finger_number(SDL_FingerID id) {
  auto it = fingers_.find(id);
  if (it != fingers_.end()) return it->second;
  // Numbers count up and are not reused: a finger that lifts and lands again gets a new one.
  return fingers_[id] = next_finger_++;
}

void EventRouter::pointer(int kind, float x, float y, int finger, pf::App& app, pf::SimulatedAds* ads) {
  pf::Vec2 p{x, y};
  if (ads && ads->showing()) {
    // The advert covers the game: only its close button answers. A gesture
    // that began before it opened still ends, so nothing stays held down.
    if (kind == Down && advert_close_button(pixels_w_, pixels_h_).contains(x, y)) ads->close_early();
    if (kind == Up && app.input().gesture_active()) app.input().push_up(p, finger);
    return;
  }
  switch (kind) {
    case Down:
      app.input().push_down(p, finger);
      break;
    case Move:
      app.input().push_move(p, finger);
      break;
    default:
      app.input().push_up(p, finger);
      break;
  }
}

// The keys the game knows, by SDL's key codes; the rest are no one's.
void EventRouter::key(const SDL_KeyboardEvent& e, pf::App& app, pf::SimulatedAds* ads, Outcome& out) {
  // A key held down closes one thing, not one a repeat.
  if (e.repeat) return;
  pf::KeyPress press;
  switch (e.keysym.sym) {
    case SDLK_ESCAPE:
      press.key = pf::Key::Escape;
      break;
    case SDLK_AC_BACK:  // a phone's back button
    case SDLK_BACKSPACE:
      press.key = pf::Key::Backspace;
      break;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      press.key = pf::Key::Enter;
      break;
    case SDLK_F11:
      press.key = pf::Key::F11;
      break;
    default:
      return;
  }
  // Set before the full-screen test, which needs it to tell Alt+Enter from a plain Enter.
  press.alt = (e.keysym.mod & KMOD_ALT) != 0;
  // Tested before delivery, so the press that switches full screen does not also act in the game.
  if (pf::toggles_full_screen(press)) {
    out = Outcome::FullScreen;
    return;
  }
  pf::deliver_key(app, ads, press);
}

EventRouter::Outcome EventRouter::route(const SDL_Event& e, pf::App& app, pf::SimulatedAds* ads) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return Outcome::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
      return Outcome::Background;
    case SDL_APP_DIDENTERFOREGROUND:
      return Outcome::Foreground;
    case SDL_RENDER_TARGETS_RESET:
      return Outcome::Redraw;
    case SDL_RENDER_DEVICE_RESET:
      return Outcome::DeviceReset;
    case SDL_WINDOWEVENT:
      // SIZE_CHANGED also comes when the program itself changes the size, which the plain RESIZED
      // event does not.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return Outcome::Resized;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) return Outcome::Redraw;
      return Outcome::None;
    // Touches also arrive as emulated mouse events; the finger events carry
    // them already.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return Outcome::None;
      pointer(e.type == SDL_MOUSEBUTTONDOWN ? Down : Up, static_cast<float>(e.button.x) * scale_x_,
              static_cast<float>(e.button.y) * scale_y_, 0, app, ads);
      return Outcome::None;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Outcome::None;
      // Sent whether or not a button is held, so the game can get a move with no press before it.
      pointer(Move, static_cast<float>(e.motion.x) * scale_x_, static_cast<float>(e.motion.y) * scale_y_, 0,
              app, ads);
      return Outcome::None;
    case SDL_KEYDOWN: {
      Outcome out = Outcome::None;
      key(e.key, app, ads, out);
      return out;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || (ads && ads->showing())) return Outcome::None;
      float notches = e.wheel.preciseY;
      // A flipped wheel reports its turns with the sign reversed; this undoes it.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      if (notches != 0)
        app.keys().push_wheel({static_cast<float>(x) * scale_x_, static_cast<float>(y) * scale_y_}, notches);
      return Outcome::None;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int kind = e.type == SDL_FINGERDOWN ? Down : e.type == SDL_FINGERUP ? Up : Move;
      int finger = finger_number(e.tfinger.fingerId);
      // Finger positions come normalised to the window.
      pointer(kind, e.tfinger.x * static_cast<float>(pixels_w_), e.tfinger.y * static_cast<float>(pixels_h_),
              finger, app, ads);
      // Forgotten only after pointer has run, so the release carries the same number as the press.
      if (kind == Up) fingers_.erase(e.tfinger.fingerId);
      return Outcome::None;
    }
    default:
      return Outcome::None;
  }
}

// The period is cut to whole ticks: 1,000,000 ticks a second at 60 frames gives 16,666. The frame
// rate must be above zero.
FramePacer::FramePacer(uint64_t ticks_per_second, double frames_per_second)
    : per_second_(ticks_per_second),
      period_(static_cast<uint64_t>(static_cast<double>(ticks_per_second) / frames_per_second)) {}

// The due time moves on from the last due time, not from `now`, so small errors in sleeping do not
// add up. With a period of 20 ticks, a first call at 100 sets it to 120; a call at 125 sets it to
// 140 and leaves 15 to sleep.
uint32_t FramePacer::sleep_ms(uint64_t now) {
  if (!started_) next_ = now, started_ = true;
  next_ += period_;
  if (now >= next_) {
    // Up to one period late, the due time stands and the next sleep is shorter; beyond that it
    // restarts from `now`.
    if (now - next_ > period_) next_ = now;
    return 0;
  }
  // Multiplied first, as dividing whole ticks by the rate would give 0 for a wait under a second.
  return static_cast<uint32_t>((next_ - now) * 1000 / per_second_);
}

float frame_seconds(uint64_t ticks, uint64_t ticks_per_second) {
  if (ticks_per_second == 0) return 0;
  return std::min(kLongestFrame,
                  static_cast<float>(static_cast<double>(ticks) / static_cast<double>(ticks_per_second)));
}

}  // namespace sdl
