// The final screen: all fifteen dogs are found. Congratulates the player and,
// after a pause, offers the way back to the game or a new game from scratch.
#pragma once

#include "platform/component.h"

namespace pf {
class Object;
class Text;
}  // namespace pf

class final : public pf::Component {
 public:
  pf::Text* Text_cosmos = nullptr;  // the heading
  pf::Text* Text_button_back = nullptr;
  pf::Text* Text_button_new = nullptr;
  pf::Object* Text_cosmos_desc_ru = nullptr;  // the closing words, written with the scene
  pf::Object* Text_cosmos_desc_en = nullptr;
  pf::Object* Button_back_game = nullptr;
  pf::Object* Button_new_game = nullptr;

  static constexpr float kButtonDelay = 5;
  static constexpr int kMainScene = 3;
  static constexpr int kLoadingScene = 0;

  void start() override;
  // Timed routine: shows both buttons after the delay.
  void to_button();
  // Button handlers; neither makes a sound.
  void Back_to_game();
  void New_game();
};
