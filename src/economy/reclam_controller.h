// The link to the rewarded-video service and the free-diamond cooldown.
#pragma once

#include <memory>

#include "platform/ads.h"
#include "platform/component.h"
#include "platform/ui.h"

class reclam_controller : public pf::Component {
 public:
  inline static bool reclam_video_on = false;  // request: show the rewarded video
  // The application run that asks for videos. A video pays into the shared
  // balance and the store even when it ends after this scene has gone; only
  // a run that has itself ended (a restart is a new process) pays nobody.
  struct Run {
    pf::App* app;
  };
  inline static std::shared_ptr<Run> run;

  static constexpr const char* kPlacement = "rewardedVideo";
  static constexpr float kCooldown = 15;  // seconds added per reward
  // Presses are accepted once the cooldown is under this, even while the
  // label still counts "1".
  static constexpr float kAcceptBelow = 0.5f;

  pf::Text* Text_button_free_diamond = nullptr;  // scene reference
  std::string reward = "reward";                 // played on this object's source when a video pays
  float timer = 0;                               // cooldown left, seconds

  void needs(pf::Needs& need) const override { need("Text_button_free_diamond", Text_button_free_diamond); }
  void start() override;
  void update(float dt) override;
  void ShowRewards();
  // The service's answer to a shown video, on the frame thread.
  void on_video_result(pf::AdResult result);
  // What a watched video earns, scene or no scene: one diamond, stored at once.
  static void pay_reward(pf::App& app);
};
