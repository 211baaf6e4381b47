#include "scenes/typing_text_effect.h"

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

std::vector<std::string> split_characters(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    auto lead = static_cast<unsigned char>(s[i]);
    size_t len = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 1;
    if (i + len > s.size()) len = 1;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    out.emplace_back(s.substr(i, len));
    i += len;
  }
  return out;
}

void Typing_text_effect::start() {
  txt = object().get<pf::Text>();
  if (!txt) return;
  story = txt->text;
  txt->text.clear();
  // The story itself takes the tap that finishes it.
  txt->raycast_target = true;
  PlayText();
}

void Typing_text_effect::PlayText() {
  letters_ = split_characters(story);
  next_ = 0;
  after(pause_to_text, [this] { type_from(0); });
}

void Typing_text_effect::finish() {
  if (!txt) return;
  for (; next_ < letters_.size(); ++next_) txt->text += letters_[next_];
}

void Typing_text_effect::on_click(const pf::PointerEvent&) {
  for (pf::Component* c : scene().components())
    if (auto* story_text = dynamic_cast<Typing_text_effect*>(c); story_text && story_text->started())
      story_text->finish();
}

void Typing_text_effect::type_from(size_t index) {
  // A tap may have shown the rest already.
  if (index != next_ || index >= letters_.size()) return;
  next_ = index + 1;
  // Appending, not rewriting the prefix, keeps whatever else was written into
  // the widget meanwhile in front of the letters still to come.
  txt->text += letters_[index];
  after(speed_text, [this, index] { type_from(index + 1); });
}
