// The final screen: every dog is found. Congratulates the player and, after
// a pause, offers the way back to the game or a new game from scratch.
#pragma once

#include <array>

#include "platform/component.h"
#include "state/language.h"

namespace pf {
class Object;
class Text;
}  // namespace pf

class final : public pf::Component {
 public:
  pf::Text* Text_cosmos = nullptr;  // the heading
  pf::Text* Text_button_back = nullptr;
  pf::Text* Text_button_new = nullptr;
  // The closing words in each language, written with the scene, by its
  // column: the objects Text_cosmos_desc_en, Text_cosmos_desc_ru.
  std::array<pf::Object*, kLanguageCount> Text_cosmos_desc{};
  pf::Object* Button_back_game = nullptr;
  pf::Object* Button_new_game = nullptr;

  static constexpr float kButtonDelay = 5;
  // How often the time of day is stored while this screen is shown.
  static constexpr float kWallTimeEvery = 2;

  void needs(pf::Needs& need) const override;
  void start() override;
  // Closed or put away here: the time away counts from now.
  void on_quit() override;
  // Timed routine: shows both buttons after the delay.
  void to_button();
  // Button handlers; neither makes a sound.
  void Back_to_game();
  void New_game();

 private:
  void keep_wall_time();
  bool wiped_ = false;  // "New game" has emptied the store: nothing more is stored
};
