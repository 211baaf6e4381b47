// The typewriter of the intro story: the text appears letter by letter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace pf {
class Text;
}

// Splits UTF-8 text into whole characters, so that a Cyrillic letter (two
// bytes) is never shown half typed. A byte that starts no valid character
// stands on its own.
std::vector<std::string> split_characters(std::string_view utf8);

class Typing_text_effect : public pf::Component {
 public:
  pf::Text* txt = nullptr;   // the text widget on this object
  std::string story;         // what gets typed: the widget's text as built
  float pause_to_text = 0;   // seconds before the first letter
  float speed_text = 0.05f;  // seconds after each letter

  void start() override;
  // Timed routine: waits, then appends one character after another.
  void PlayText();
  // Shows the rest of the story at once (a tap on it).
  void finish();

  // A tap on a story finishes the typing of every story on the screen.
  bool receives_pointer() const override { return true; }
  void on_click(const pf::PointerEvent&) override;

 private:
  void type_from(size_t index);
  std::vector<std::string> letters_;
  size_t next_ = 0;  // the letter to type next; past the end once all show
};
