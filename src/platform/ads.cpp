/*
 * Simulates a rewarded video as a countdown. An accepted show() parks the handler, update() runs
 * the time down, and finish() delivers the result, early if close_early() is called. The parked
 * handler doubles as the mark that an advert is showing.
 */
#include "platform/ads.h"

namespace pf {

const char* to_string(AdResult r) {
  switch (r) {
    case AdResult::Finished:
      return "finished";
    case AdResult::Skipped:
      return "skipped";
    case AdResult::Failed:
      return "failed";
  }
  return "failed";
}

void SimulatedAds::initialize(const std::string& game_id, bool test_mode) {
  initialized_ = true;
  game_id_ = game_id;
  test_mode_ = test_mode;
}

bool SimulatedAds::is_ready(std::string_view) const {
  return availability == AdAvailability::Ready && !showing();
}

void SimulatedAds::show(const std::string& placement, ResultHandler on_result) {
  // A refused request is answered inside this call, and a running advert keeps its own handler.
  if (!is_ready(placement)) {
    if (on_result) on_result(AdResult::Failed);
    return;
  }
  placement_ = placement;
  pending_ = std::move(on_result);
  remaining_ = duration;
}

void SimulatedAds::update(float dt) {
  if (!pending_) return;
  remaining_ -= dt;
  // A zero-length advert answers in the frame after the show, like a real
  // service that calls back later, never inside show().
  if (remaining_ <= 0 || duration <= 0) finish(next_result);
}

void SimulatedAds::close_early() {
  if (pending_) finish(AdResult::Skipped);
}

void SimulatedAds::finish(AdResult r) {
  // Emptied before the call, so the handler finds showing() false and can start another advert
  // without its state being overwritten here.
  ResultHandler h = std::move(pending_);
  pending_ = nullptr;
  remaining_ = 0;
  if (h) h(r);
}

}  // namespace pf
