// The link to the rewarded-video service and the free-diamond cooldown.
#pragma once

#include "platform/component.h"

class reclam_controller : public pf::Component {
 public:
  inline static bool reclam_video_on = false;  // request: show the rewarded video
};
