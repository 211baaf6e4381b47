// The one seedable random source: the same seed gives the same game on every machine.
#pragma once

#include <cstdint>

namespace pf {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint32_t next_u32();
  // Uniform float in [min, max], both ends possible.
  float range(float min, float max);
  // Uniform whole number in [min, max_exclusive); min when the range is empty.
  int range_int(int min, int max_exclusive);

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace pf
