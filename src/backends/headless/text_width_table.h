// Texts measured by a table of widths (`--text-widths FILE`), others as the
// backend measures them: a run then lays out its texts as another backend
// did (the page's widths, for the window's pictures of the same moments).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/services.h"

// Width of each text at kTableFontPx, bold.
using TextWidths = std::unordered_map<std::string, float>;
constexpr float kTableFontPx = 100;

// Reads a JSON object of texts and widths; returns an error text, or empty.
std::string read_text_widths(const std::string& file, TextWidths& out);

class TableTextMeasure : public pf::TextMeasure {
 public:
  TableTextMeasure(std::shared_ptr<const TextWidths> table, const pf::TextMeasure& fallback)
      : table_(std::move(table)), fallback_(fallback) {}
  float text_width(std::string_view utf8, float font_px) const override;

 private:
  std::shared_ptr<const TextWidths> table_;
  const pf::TextMeasure& fallback_;
};
