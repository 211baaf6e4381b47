#include "economy/welcome_back.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "creatures/income_hook.h"
#include "economy/reclam_controller.h"
#include "main_screen/game.h"
#include "persistence/save_load.h"
#include "persistence/wall_time.h"
#include "platform/app.h"
#include "state/component_kit.h"
#include "state/format_money.h"
#include "state/texts.h"

void Welcome_back::needs(pf::Needs& need) const {
  need("Panel_center", Panel_center);
  need("Menu_welcome_back", Menu_welcome_back);
  need("Menu_welcome_back_childform", Menu_welcome_back_childform);
  need("Text_Name_Header_welcome_back", Text_Name_Header_welcome_back);
  need("Text_description_welcome_back", Text_description_welcome_back);
  need("Text_amount_welcome_back", Text_amount_welcome_back);
  need("Button_welcome_back_ok", Button_welcome_back_ok);
  need("Button_welcome_back_double", Button_welcome_back_double);
}

float Welcome_back::earnings(double per_second, int minutes) {
  const int counted = std::min(minutes, kMaxMinutes);
  if (counted < kMinMinutes || !(per_second > 0)) return 0;
  return static_cast<float>(std::floor(per_second * kRate * 60.0 * counted));
}

void Welcome_back::start() {
  Menu_welcome_back->set_active(false);
  Menu_welcome_back_childform->local_scale = menu_scale(Game::ratio_phone);
  last_wall_ = app().wall_clock().now_seconds();
  if (start_of_run_checked) return;
  start_of_run_checked = true;
  // Read before anything of this frame is saved, which writes a new time.
  if (std::optional<double> saved = stored_wall_time(app())) away_at_start_ = last_wall_ - *saved;
}

void Welcome_back::update(float dt) {
  const double now = app().wall_clock().now_seconds();
  // The first frame: every dog is on the field and the upgrades are loaded.
  if (away_at_start_) {
    const double away = *away_at_start_;
    away_at_start_.reset();
    if (away < 0) {
      char behind[48];
      std::snprintf(behind, sizeof behind, "%.0f", -away);
      app().log(std::string("the clock is ") + behind +
                " s behind the last save; nothing is earned while away");
    } else {
      come_back(away);
    }
  } else {
    // Put away by the system and back: no frames ran meanwhile, but the
    // wall clock went on.
    const double gap = now - last_wall_ - dt;
    if (gap >= 60) come_back(gap);
  }
  last_wall_ = now;

  if (Menu_welcome_back->active_self()) {
    const bool offer = !doubled && !video_running_ && app().ads().is_ready(reclam_controller::kPlacement);
    if (Button_welcome_back_double->active_self() != offer) place_buttons(offer);
  }
}

double Welcome_back::field_income_per_second() const {
  // Every layer, not only the one in front: all the dogs earn while played.
  double per_second = 0;
  for (pf::Object* layer : Panel_center)
    for_each_hatched_dog(*layer, [&](const DragDrop& d) {
      per_second += static_cast<double>(dog_income(d.money_to_time)) / d.time_to_money_set;
    });
  return per_second;
}

void Welcome_back::come_back(double seconds) {
  if (!(seconds >= 0)) return;  // a clock that reads nothing sensible earns nothing
  // Whole minutes; a millisecond of slack for the rounding of clock readings.
  const int minutes = static_cast<int>(std::min(std::floor((seconds + 0.001) / 60), 1e6));
  const float earned = earnings(field_income_per_second(), minutes);
  if (earned <= 0) return;
  // Credited and stored at once, with the time, so that a kill right now
  // neither loses it nor pays it again at the next start.
  Game::money += earned;
  app().prefs().set_float("save_money", Game::money);
  store_wall_time(app());
  Save_load::save_data_bool = true;
  amount = earned;
  minutes_away = std::min(minutes, kMaxMinutes);
  doubled = false;
  app().log("welcome back after " + std::to_string(minutes) + " min: +" + format_plain(earned) + " coins");

  Menu_welcome_back->set_active(true);
  const Language language = text_language(app());
  say(Text_Name_Header_welcome_back, tr(TextId::welcome_back_header, language));
  say(Text_description_welcome_back, tr(TextId::welcome_back_description, language));
  show_amount();
  place_buttons(!video_running_ && app().ads().is_ready(reclam_controller::kPlacement));
}

void Welcome_back::show_amount() {
  // Written like the balance, whatever the language code.
  Text_amount_welcome_back->text =
      fill(tr_or_built(TextId::welcome_back_amount, text_language(app())),
           {amount > 999 ? FormatMoney(amount, kMoneySuffixes) : format_floor(amount)});
}

void Welcome_back::place_buttons(bool with_double) {
  Button_welcome_back_double->set_active(with_double);
  // Side by side with "x2"; alone, OK stands in the middle.
  const pf::Vec2 ok = Button_welcome_back_ok->anchored_position();
  Button_welcome_back_ok->set_anchored_position({with_double ? -190.0f : 0.0f, ok.y});
}

void Welcome_back::button_welcome_back_ok() {
  Menu_welcome_back->set_active(false);
  play_clip(object(), click);
}

void Welcome_back::button_welcome_back_double() {
  play_clip(object(), click);
  pf::AdsService& ads = app().ads();
  if (doubled || video_running_ || !ads.is_ready(reclam_controller::kPlacement)) return;
  video_running_ = true;
  place_buttons(false);
  // The answer may come after this screen has gone; the coins are paid all the same.
  pf::Handle self = &object();
  std::weak_ptr<reclam_controller::Run> asked_by;
  if (reclam_controller::run && reclam_controller::run->app == &app()) asked_by = reclam_controller::run;
  const float extra = amount;
  ads.show(reclam_controller::kPlacement, [self, asked_by, extra](pf::AdResult result) {
    if (pf::Object* o = self.get())
      if (auto* panel = o->get<Welcome_back>()) return panel->on_video_result(result, extra);
    std::shared_ptr<reclam_controller::Run> r = asked_by.lock();
    if (r && result == pf::AdResult::Finished) pay_double(*r->app, extra);
  });
}

void Welcome_back::on_video_result(pf::AdResult result, float extra) {
  video_running_ = false;
  if (result != pf::AdResult::Finished) return;  // skipped or failed: it stays single
  pay_double(app(), extra);
  amount += extra;
  doubled = true;
  show_amount();
  place_buttons(false);
  play_clip(object(), reward);
}

void Welcome_back::pay_double(pf::App& app, float extra) {
  Game::money += extra;
  app.prefs().set_float("save_money", Game::money);
  store_wall_time(app);
  Save_load::save_data_bool = true;
  app.log("+" + format_plain(extra) + " coins for the video");
}
