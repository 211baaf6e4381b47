// The phone's vibration motor as a page reaches it (navigator.vibrate). A
// browser without it (Safari, a desktop) stays still, and so does a page the
// player has not touched yet: browsers allow it only after a first touch.
#pragma once

#include "platform/haptics.h"

class WebHaptics : public pf::Haptics {
 public:
  void vibrate(int milliseconds) override;
};
