/*
 * Finds what has to be repainted between two frames. Commands of the new frame are paired with
 * equal ones of the old by hash, and pairs that also keep their relative order count as unchanged;
 * the boxes of the rest form the changed area. The still layer builds on those pairs, carrying a
 * count of unchanged frames from one frame to the next, so the diff it is given must be between
 * the same two frames as its other arguments. Merging then trades a few extra pixels for fewer
 * boxes.
 */
#include "platform/draw_list_diff.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

namespace pf {

PixelBox PixelBox::joined(const PixelBox& o) const {
  // An empty box may have any coordinates, so it must not take part in the minimum and maximum.
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::clipped(int w, int h) const {
  PixelBox b{std::max(x0, 0), std::max(y0, 0), std::min(x1, w), std::min(y1, h)};
  return b.empty() ? PixelBox{} : b;
}

bool same_drawing(const DrawCommand& a, const DrawCommand& b) {
  // Floats are compared exactly: the slightest movement counts as a change.
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.rotation == b.rotation &&
         a.color == b.color && a.sprite == b.sprite && a.text == b.text && a.font_px == b.font_px &&
         a.halign == b.halign && a.bold == b.bold;
}

bool same_drawings(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_drawing);
}

PixelBox drawing_bounds(const DrawCommand& d, float text_width, float text_height) {
  // A mirrored object can have a negative size, hence the absolute values. Unrotated, a 100 by 20
  // box centred on (200, 300) gives columns 149 to 250 and rows 289 to 310, margin included.
  float w = std::fabs(d.size.x), h = std::fabs(d.size.y);
  if (d.kind == DrawCommand::TextRun) w = std::max(w, text_width), h = std::max(h, text_height);
  float rad = d.rotation * 3.14159265358979f / 180;
  float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
  float half_w = (w * cs + h * sn) / 2, half_h = (w * sn + h * cs) / 2;
  // A pixel more on every side: edges are smoothed into their neighbours.
  return {static_cast<int>(std::floor(d.center.x - half_w)) - 1,
          static_cast<int>(std::floor(d.center.y - half_h)) - 1,
          static_cast<int>(std::ceil(d.center.x + half_w)) + 1,
          static_cast<int>(std::ceil(d.center.y + half_h)) + 1};
}

namespace {

// Covers the same fields as same_drawn, so equal drawings get equal hashes. A field hashed here
// but not compared there would make equal drawings miss each other; collisions only cost a
// comparison.
std::size_t hash_of(const Drawn& d) {
  const DrawCommand& c = *d.command;
  std::size_t h = std::hash<std::string>()(c.sprite) ^ (std::hash<std::string>()(c.text) * 31);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  for (float f : {c.center.x, c.center.y, c.size.x, c.size.y, c.rotation, c.color.r, c.color.g, c.color.b,
                  c.color.a, c.font_px})
    mix(std::hash<float>()(f));
  mix(static_cast<std::size_t>(c.kind) * 7 + static_cast<std::size_t>(c.halign) * 3 + (c.bold ? 1 : 0));
  mix(std::hash<uint64_t>()(d.picture));
  for (int v : {d.box.x0, d.box.y0, d.box.x1, d.box.y1}) mix(std::hash<int>()(v));
  return h;
}

bool same_drawn(const Drawn& a, const Drawn& b) {
  return a.picture == b.picture && a.box == b.box && same_drawing(*a.command, *b.command);
}

// Which entries of `seq` (-1 entries aside) form a longest increasing run.
std::vector<bool> longest_increasing(const std::vector<int>& seq) {
  // tails[k] is the smallest value that ends an increasing run of k + 1 entries, tail_at[k] its
  // position, and previous links each position to the one before it in its run. For {2, 0, 1},
  // tails goes {2}, {0}, {0, 1}, and following the links back from the end keeps positions 1 and
  // 2.
  std::vector<int> tails, tail_at, previous(seq.size(), -1);
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (seq[i] < 0) continue;
    auto it = std::lower_bound(tails.begin(), tails.end(), seq[i]);
    std::size_t k = static_cast<std::size_t>(it - tails.begin());
    if (it == tails.end()) {
      tails.push_back(seq[i]);
      tail_at.push_back(static_cast<int>(i));
    } else {
      *it = seq[i];
      tail_at[k] = static_cast<int>(i);
    }
    previous[i] = k > 0 ? tail_at[k - 1] : -1;
  }
  std::vector<bool> kept(seq.size(), false);
  for (int i = tail_at.empty() ? -1 : tail_at.back(); i >= 0; i = previous[static_cast<std::size_t>(i)])
    kept[static_cast<std::size_t>(i)] = true;
  return kept;
}

}  // namespace

FrameDiff diff_frames(const std::vector<Drawn>& before, const std::vector<Drawn>& after) {
  FrameDiff out;
  // Each new command finds the first unclaimed old one that draws the same.
  std::unordered_multimap<std::size_t, int> old_by_hash;
  for (std::size_t j = 0; j < before.size(); ++j)
    old_by_hash.emplace(hash_of(before[j]), static_cast<int>(j));
  std::vector<bool> claimed(before.size(), false);
  std::vector<int> twin(after.size(), -1);
  for (std::size_t i = 0; i < after.size(); ++i) {
    auto [lo, hi] = old_by_hash.equal_range(hash_of(after[i]));
    // Equal hashes come in no promised order, so the lowest free index is searched for; identical
    // commands are thus paired first with first, which keeps as many as possible in order.
    int best = -1;
    for (auto it = lo; it != hi; ++it) {
      int j = it->second;
      if (!claimed[static_cast<std::size_t>(j)] && (best < 0 || j < best) &&
          same_drawn(before[static_cast<std::size_t>(j)], after[i]))
        best = j;
    }
    if (best >= 0) claimed[static_cast<std::size_t>(best)] = true, twin[i] = best;
  }
  // Repeated commands keep their pixels only if they keep their order: the
  // longest run that does stays, the others count as moved.
  std::vector<bool> kept = longest_increasing(twin);
  std::vector<bool> old_kept(before.size(), false);
  out.same_as.assign(after.size(), -1);
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Going from A B C to B C A, twin is {1, 2, 0}: B and C stay, and A is repainted although it
    // looks the same, because it now lies over the others.
    if (kept[i]) {
      out.same_as[i] = twin[i];
      old_kept[static_cast<std::size_t>(twin[i])] = true;
    } else if (!after[i].box.empty()) {
      out.changed.push_back(after[i].box);
    }
  }
  for (std::size_t j = 0; j < before.size(); ++j)
    if (!old_kept[j] && !before[j].box.empty()) out.changed.push_back(before[j].box);
  return out;
}

StillLayer still_layer(const std::vector<Drawn>& after, const FrameDiff& diff, const StillLayer& before,
                       const std::vector<Drawn>& before_drawn, int steady_frames) {
  StillLayer out;
  const std::size_t n = after.size();
  out.member.assign(n, 0);
  out.steady.assign(n, 0);
  // Marks old members that stay, so that the last loop can report the ones that left.
  std::vector<char> carried(before.member.size(), 0);
  // Bottom to top, with the boxes of what is drawn over the layer so far.
  std::vector<PixelBox> moving;
  for (std::size_t i = 0; i < n; ++i) {
    const PixelBox& box = after[i].box;
    if (box.empty()) continue;
    int was = i < diff.same_as.size() ? diff.same_as[i] : -1;
    // With no earlier layer, as on a first frame, there is nothing to look up and the count starts
    // at 0.
    if (was >= 0 && static_cast<std::size_t>(was) >= before.member.size()) was = -1;
    // A new drawing starts at 0, so with steady_frames at 3 it can join in its fourth frame. The
    // count goes on while the drawing is kept out, letting it join as soon as nothing moving lies
    // under it.
    out.steady[i] = was >= 0 ? before.steady[static_cast<std::size_t>(was)] + 1 : 0;
    bool member = was >= 0 && before.member[static_cast<std::size_t>(was)];
    bool wants = member || out.steady[i] >= steady_frames;
    // Only drawings below this one are in the list yet; what moves above it does no harm to the
    // order.
    bool free =
        std::none_of(moving.begin(), moving.end(), [&](const PixelBox& m) { return m.overlaps(box); });
    if (wants && free) {
      out.member[i] = 1;
      if (member)
        carried[static_cast<std::size_t>(was)] = 1;
      else
        out.changed.push_back(box);
    } else {
      // A member pushed out by something moving beneath it also lands here, and so can push out
      // members above it in turn.
      moving.push_back(box);
    }
  }
  for (std::size_t j = 0; j < before.member.size() && j < before_drawn.size(); ++j)
    if (before.member[j] && !carried[j]) out.changed.push_back(before_drawn[j].box);
  return out;
}

void merge_boxes(std::vector<PixelBox>& boxes, std::size_t at_most) {
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.empty(); }),
              boxes.end());
  // A box costs its pixels and a little for itself: two boxes whose common
  // box adds fewer pixels than this are drawn as one.
  constexpr long long kBoxCost = 64 * 64;
  // Negative when boxes overlap enough. Two 100 by 100 boxes side by side with a gap of 20 cost
  // 2000 extra pixels and are joined; with a gap of 50 it is 5000, over the limit of 4096, and
  // they stay apart.
  auto extra = [](const PixelBox& a, const PixelBox& b) { return a.joined(b).area() - a.area() - b.area(); };
  // First every pair that is as cheap as one (overlapping ones, the old and
  // new place of a dog), until none is left.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size();) {
        if (extra(boxes[i], boxes[j]) <= kBoxCost) {
          boxes[i] = boxes[i].joined(boxes[j]);
          // The last box fills the hole and j stays put, so that box is tested next. The grown box
          // may now be close to ones already passed, which is why another round follows.
          boxes[j] = boxes.back();
          boxes.pop_back();
          merged = true;
        } else {
          ++j;
        }
      }
  }
  // Then the cheapest pairs, until few enough are left.
  while (boxes.size() > std::max<std::size_t>(1, at_most)) {
    // The loop stops at one box even when at_most is 0, so there is a pair to pick here. The first
    // pair sets the starting cost, as costs may be of either sign.
    long long best = 0;
    std::size_t bi = 0, bj = 1;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        long long cost = extra(boxes[i], boxes[j]);
        if ((i == 0 && j == 1) || cost < best) best = cost, bi = i, bj = j;
      }
    boxes[bi] = boxes[bi].joined(boxes[bj]);
    // bj is larger than bi, so erasing it leaves the joined box in its place.
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

}  // namespace pf
