// The intro story: two story texts typed in the player's language, a start
// button after 9 seconds, then four dogs fly off into the distance under a
// darkening curtain and the main game begins.
#pragma once

#include <array>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "state/language.h"

namespace pf {
class Object;
class Text;
}  // namespace pf

class intro : public pf::Component {
 public:
  // The two story texts in each language, by its column: the objects
  // Text_cosmos_1_en, Text_cosmos_1_ru, Text_cosmos_2_en, ...
  std::array<pf::Object*, kLanguageCount> Text_cosmos_1{};
  std::array<pf::Object*, kLanguageCount> Text_cosmos_2{};
  std::string click;  // the click clip
  pf::Object* menu_intro = nullptr;
  pf::Object* button_start_game = nullptr;
  pf::Object* black_zanaves = nullptr;      // the black curtain, an image
  std::array<pf::Object*, 4> cat_cosmos{};  // cat_cosmos_1..4, the flying dogs
  pf::Text* Text_button_start = nullptr;
  bool virus_move = false;  // the flight is on
  std::array<float, 4> FullDistance_cat_cosmos{};
  std::array<float, 4> CurDistance_cat_cosmos{};
  std::array<float, 4> ProcentDistance_cat_cosmos{};
  pf::Vec2 final_pos{165, -500};  // where the dogs fly to

  static constexpr float kButtonDelay = 9;
  static constexpr float kFlightSpeed = 200;  // canvas units per second

  void needs(pf::Needs& need) const override;
  void start() override;
  void update(float dt) override;
  // Start button handler.
  void buttion_start_game();
  // Timed routine: shows the start button after the delay.
  void to_button();

 private:
  float distance_to_target(int k) const;
};
