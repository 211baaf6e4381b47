#include "platform/random.h"

namespace pf {

// PCG32 (O'Neill): small, fast and identical on every platform.
void Random::reseed(uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  next_u32();
  state_ += seed + 0x853c49e6748fea9bULL;
  next_u32();
}

uint32_t Random::next_u32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::range(float min, float max) {
  // 24 bits make every step representable, and 0 and 2^24-1 reach both ends.
  constexpr uint32_t kSteps = (1u << 24) - 1;
  uint32_t step = next_u32() >> 8;
  // min + (max - min) * 1 can miss max by a rounding step (-1.1..0.3 gives
  // 0.30000007), so the top step is max itself and the rest stay inside.
  if (step == kSteps) return max;
  float t = static_cast<float>(step) / static_cast<float>(kSteps);
  float v = min + (max - min) * t;
  float lo = min < max ? min : max, hi = min < max ? max : min;
  return v < lo ? lo : (v > hi ? hi : v);
}

int Random::range_int(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  auto span = static_cast<uint32_t>(static_cast<int64_t>(max_exclusive) - min);
  // Rejection keeps every value equally likely.
  uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
  uint32_t r;
  do r = next_u32();
  while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

}  // namespace pf
