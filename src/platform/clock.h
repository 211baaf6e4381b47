// The system's wall clock: what the game reads to know how long it was put
// away or closed. Everything that happens while it runs keeps to the frame
// time; only the time between two runs comes from here.
#pragma once

namespace pf {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Seconds since 1970-01-01 UTC. It may jump either way: a player can set
  // the system clock back or far forward.
  virtual double now_seconds() const = 0;
};

// The clock of the system the game runs on.
class SystemWallClock : public WallClock {
 public:
  double now_seconds() const override;
};

}  // namespace pf
