// The loading screen: measures the screen, waits, fades, loads the next scene.
#pragma once

#include "platform/component.h"

class loading : public pf::Component {
 public:
  inline static bool ratio_phone = false;  // the loading screen's own tall-screen flag
};
