// Draws overlapping children by height: examines one child a frame, then
// gives all of them their new drawing order in one further frame.
#pragma once

#include <map>

#include "platform/component.h"
#include "platform/object.h"

class Sorting_y : public pf::Component {
 public:
  // Scene settings. On the field layers ReverseOrder is set and
  // ReverseWorkingDirection clear: the lowest dog ends in front.
  bool ReverseOrder = true;
  bool ReverseWorkingDirection = true;

  int currentIndex = -1;  // the child to examine next
  int lastIndex = -1;     // -1 while collecting; else the sorted entry to apply next
  float pos = 0;
  // Handles: a child may be destroyed between the frames of a pass.
  std::map<float, pf::Handle> sortedChilds;
  int startedChildCount = -1;
  pf::Object* trans = nullptr;

  void Reset(int count);
  void update(float dt) override;
};
