// The keyboard and the mouse wheel on every screen: Escape (or Backspace)
// closes the dialog, panel or menu in front, never an announcement that has
// only its OK; Enter presses the OK of the panel in front (and the intro's
// start, the final screen's way back); the wheel scrolls the collection
// under the pointer.
#pragma once

#include "platform/keys.h"

// The rule the application hands keys and wheel turns to.
pf::KeyRule keyboard_shortcuts();
