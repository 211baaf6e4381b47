// Keeps the field and the balances across restarts.
#pragma once

#include "platform/component.h"

class Save_load : public pf::Component {
 public:
  inline static bool save_data_bool = false;  // request: write the counts of dogs per level
};
