#include "creatures/sorting_y.h"

#include <iterator>

void Sorting_y::Reset(int count) {
  sortedChilds.clear();
  currentIndex = 0;
  lastIndex = -1;
  startedChildCount = count;
}

void Sorting_y::update(float) {
  pf::Object& self = object();
  int n = self.child_count();
  if (n == 0) return;
  // A child added or removed during a pass starts the pass again.
  if (n != startedChildCount) Reset(n);

  if (lastIndex != -1) {
    int entries = static_cast<int>(sortedChilds.size());
    for (int step = 0; step < entries; ++step) {
      auto it = std::next(sortedChilds.begin(), lastIndex);
      trans = it->second.get();
      int index = ReverseOrder ? entries - lastIndex : lastIndex;
      if (trans && trans->parent() == &self) trans->set_sibling_index(index);
      lastIndex += ReverseWorkingDirection ? 1 : -1;
      if (lastIndex < 0 || lastIndex >= entries) break;
    }
    Reset(-1);
    return;
  }

  if (currentIndex < 0 || currentIndex >= n) {
    Reset(n);
    return;
  }
  trans = self.child(currentIndex);
  pos = trans->world_position().y;
  if (!trans->active_in_hierarchy()) pos += 10000;  // hidden children go behind the rest
  for (int nudge = 0; nudge < 100 && sortedChilds.count(pos); ++nudge) pos += 0.01f;
  // A key still taken after all nudges leaves that child where it is this pass.
  sortedChilds.emplace(pos, pf::Handle(trans));
  ++currentIndex;
  if (currentIndex == startedChildCount)
    lastIndex = ReverseWorkingDirection ? 0 : static_cast<int>(sortedChilds.size()) - 1;
}
