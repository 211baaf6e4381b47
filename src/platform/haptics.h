// A short vibration of the device, where it has a motor and lets a page or
// an application use it. Desktops and headless runs have none.
#pragma once

#include <vector>

namespace pf {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void vibrate(int milliseconds) = 0;
};

class NoHaptics : public Haptics {
 public:
  void vibrate(int) override {}
};

// Keeps what it was asked to do, for a headless run to report.
class RecordingHaptics : public Haptics {
 public:
  void vibrate(int milliseconds) override { pulses_.push_back(milliseconds); }
  // The vibrations asked for since the last call, in milliseconds.
  std::vector<int> take() {
    std::vector<int> out;
    out.swap(pulses_);
    return out;
  }

 private:
  std::vector<int> pulses_;
};

}  // namespace pf
