/*
 * Loads a JSON table of text widths and scales its entries to the font size asked for, leaving
 * unlisted texts to the fallback measure.
 */
#include "backends/headless/text_width_table.h"

#include <fstream>

#include <nlohmann/json.hpp>

std::string read_text_widths(const std::string& file, TextWidths& out) {
  std::ifstream in(file);
  if (!in) return "cannot read the text widths " + file;
  // Exceptions are off: broken JSON becomes a discarded value, which the object check below
  // rejects.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return "the text widths " + file + " are no JSON object";
  for (const auto& [text, width] : j.items()) {
    if (!width.is_number()) return "the text widths " + file + " give no number for \"" + text + "\"";
    out[text] = width.get<float>();
  }
  return {};
}

float TableTextMeasure::text_width(std::string_view utf8, float font_px) const {
  auto it = table_->find(std::string(utf8));
  if (it == table_->end()) return fallback_.text_width(utf8, font_px);
  // Scales linearly: 250 in the table is 100 at 40 px.
  return it->second * font_px / kTableFontPx;
}
