#include "backends/web/web_haptics.h"

#include <emscripten.h>

namespace {

// The page's side of these is JavaScript, in web/lib/web_haptics.js.
extern "C" void pfw_vibrate(int ms);

}  // namespace

void WebHaptics::vibrate(int milliseconds) {
  // A zero passed on would cancel a vibration still running.
  if (milliseconds > 0) pfw_vibrate(milliseconds);
}
