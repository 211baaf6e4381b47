/*
 * Reads the system clock as fractional seconds since its epoch.
 */
#include "platform/clock.h"

#include <chrono>

namespace pf {

double SystemWallClock::now_seconds() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace pf
