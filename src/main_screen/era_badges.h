// A small badge on an era button while that era's field holds an egg or a
// dog the player has not seen since it arrived there: eggs keep landing on
// the first era's field while the player looks at another. Drawing only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "creatures/field_view.h"
#include "platform/component.h"
#include "platform/object.h"

class Era_badges : public pf::Component {
 public:
  FieldLayers Panel_center{};
  std::array<pf::Object*, 3> Badge_era{};  // Badge_era_1..3, on the era buttons

  void needs(pf::Needs& need) const override;
  void update(float dt) override;

 private:
  // An egg or dog on a layer that the player has seen there. Whatever was on
  // the field when the screen opened counts as seen: the player had it before.
  struct Seen {
    uint32_t id;
    const pf::Object* layer;
  };
  std::vector<Seen> seen_, next_;
  bool started_looking_ = false;
};
