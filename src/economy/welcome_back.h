// Coins earned while away. When the player comes back after at least five
// minutes by the wall clock (the game closed, or put away by the system),
// the hatched dogs that were on the field have earned their timed income,
// the income upgrade included, at half rate, for at most two hours. The
// amount is credited and stored at once; the panel `Menu_welcome_back` tells
// it, its OK only closes it, and its "x2" (while an advert is ready) doubles
// it with a finished video.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "creatures/field_view.h"
#include "platform/ads.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

class Welcome_back : public pf::Component {
 public:
  // The first main screen of a run has looked at the time away: a later one
  // (back from the final screen) is no coming back.
  inline static bool start_of_run_checked = false;

  static constexpr int kMinMinutes = 5;
  static constexpr int kMaxMinutes = 120;
  static constexpr double kRate = 0.5;  // of what the dogs earn while played

  std::string click = "click";
  std::string reward = "reward";  // a video's reward
  FieldLayers Panel_center{};
  pf::Object* Menu_welcome_back = nullptr;
  pf::Object* Menu_welcome_back_childform = nullptr;
  pf::Text* Text_Name_Header_welcome_back = nullptr;
  pf::Text* Text_description_welcome_back = nullptr;
  pf::Text* Text_amount_welcome_back = nullptr;
  pf::Object* Button_welcome_back_ok = nullptr;
  pf::Object* Button_welcome_back_double = nullptr;  // "x2"

  // The last coming back (the runner's dump reports it).
  float amount = 0;  // coins credited for the time away, doubled included
  int minutes_away = 0;
  bool doubled = false;

  void needs(pf::Needs& need) const override;
  void start() override;
  void update(float dt) override;

  void button_welcome_back_ok();
  void button_welcome_back_double();

  // The coins of `minutes` away for dogs that earn `per_second` while played:
  // at half rate, whole coins, for at most kMaxMinutes.
  static float earnings(double per_second, int minutes);

 private:
  void come_back(double seconds);
  double field_income_per_second() const;
  void show_amount();
  void place_buttons(bool with_double);
  void on_video_result(pf::AdResult result, float extra);
  // What a finished video pays, scene or no scene: the amount again, stored at once.
  static void pay_double(pf::App& app, float extra);

  std::optional<double> away_at_start_;  // seconds away found at creation, paid in the first frame
  double last_wall_ = 0;
  bool video_running_ = false;
};
