// Whether two draw lists paint the same picture: a calm screen is not
// painted again.
#pragma once

#include <vector>

#include "platform/draw_list.h"

inline bool same_command(const pf::DrawCommand& a, const pf::DrawCommand& b) {
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.rotation == b.rotation &&
         a.color == b.color && a.font_px == b.font_px && a.halign == b.halign && a.bold == b.bold &&
         a.sprite == b.sprite && a.text == b.text;
}

inline bool same_picture(const std::vector<pf::DrawCommand>& a, const std::vector<pf::DrawCommand>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same_command(a[i], b[i])) return false;
  return true;
}
