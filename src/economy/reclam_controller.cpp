#include "economy/reclam_controller.h"

#include <cmath>

#include "economy/balance.h"
#include "platform/app.h"
#include "state/component_kit.h"
#include "state/texts.h"

void reclam_controller::start() {
  reclam_video_on = false;  // a request from an earlier visit is dropped
  if (!run || run->app != &app()) run = std::make_shared<Run>(Run{&app()});
  pf::AdsService& ads = app().ads();
  if (ads.is_supported()) ads.initialize(app().settings().ads_game_id, true);
}

void reclam_controller::update(float dt) {
  if (reclam_video_on) {
    if (timer < kAcceptBelow) ShowRewards();
    reclam_video_on = false;  // a press during the cooldown is not kept for later
  }

  const Language language = text_language(app());
  if (timer > 0) {
    timer -= dt;
    const int seconds = static_cast<int>(std::ceil(timer));
    say(Text_button_free_diamond, tr(TextId::video_wait, language), {std::to_string(seconds)});
    return;
  }
  say(Text_button_free_diamond,
      tr(app().ads().is_ready() ? TextId::video_watch : TextId::video_not_available, language));
}

void reclam_controller::ShowRewards() {
  pf::AdsService& ads = app().ads();
  if (!ads.is_ready(kPlacement)) return;
  // The answer may come after this scene is gone (an advert runs for
  // seconds, and the final screen may load meanwhile): the diamond is paid
  // all the same, and only the cooldown is left with the scene that ended.
  pf::Handle self = &object();
  std::weak_ptr<Run> asked_by = run;
  ads.show(kPlacement, [self, asked_by](pf::AdResult result) {
    if (pf::Object* o = self.get()) {
      if (auto* controller = o->get<reclam_controller>()) {
        controller->on_video_result(result);
        return;
      }
    }
    std::shared_ptr<Run> r = asked_by.lock();
    if (r && result == pf::AdResult::Finished) pay_reward(*r->app);
  });
}

void reclam_controller::on_video_result(pf::AdResult result) {
  if (result != pf::AdResult::Finished) return;  // skipped or failed: nothing earned
  pay_reward(app());
  timer += kCooldown;  // on top of what is left
  play_clip(object(), reward);
}

void reclam_controller::pay_reward(pf::App& app) {
  // Stored at once, and with the rest of this frame's moment at its end if
  // the main screen is still there.
  balance::earn_and_store(app, Currency::Diamonds, 1, "+1 diamond");
}
