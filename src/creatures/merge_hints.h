// Help while playing, drawn on the dogs and changing nothing of the game:
// while a dog is dragged, the dogs of its level on the field in front light
// up; after 10 s without a touch, a pair on the field in front that could
// merge pulses gently until the next touch.
#pragma once

#include <vector>

#include "creatures/field_view.h"
#include "platform/component.h"
#include "platform/object.h"

class Merge_hints : public pf::Component {
 public:
  static constexpr float kIdleBeforePulse = 10;  // seconds without a touch

  FieldLayers Panel_center{};

  // What shows now (the runner's dump reports it).
  float idle = 0;  // seconds since the last touch
  int highlighted = 0;
  int pulsing = 0;

  void needs(pf::Needs& need) const override { need("Panel_center", Panel_center); }
  void update(float dt) override;

 private:
  enum class Look { Off, Glow, Pulse };
  struct Lit {
    pf::Handle dog;
    Look look;
  };
  static void show(DragDrop& dog, Look look);
  // The dogs to light now: while a finger drags a dog, the others of its
  // level; after the idle time, a pair. Only a finger down or a pair to
  // find makes it look over the field; a pulsing pair is only checked.
  void choose(std::vector<Lit>& wanted);
  bool pair_still_there(const pf::Object& front) const;
  void choose_pair(const pf::Object& front);

  uint64_t presses_seen_ = 0;
  pf::Handle pair_[2];
  std::vector<Lit> lit_, wanted_;
};
