#include "platform/services.h"

namespace pf {

float FixedTextMeasure::text_width(std::string_view utf8, float font_px) const {
  size_t chars = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++chars;  // count code points, not bytes
  return static_cast<float>(chars) * font_px * 0.55f;
}

}  // namespace pf
