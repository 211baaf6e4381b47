/*
 * Hands positive durations to the browser's vibration call and drops any exception it throws.
 */
#include "backends/web/web_haptics.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, pfw_vibrate, (int ms), {
  if (typeof navigator.vibrate === "function") {
    try {
      navigator.vibrate(ms);
    } catch (e) {
    }
  }
});
// clang-format on

}  // namespace

void WebHaptics::vibrate(int milliseconds) {
  // A zero passed on would cancel a vibration still running.
  if (milliseconds > 0) pfw_vibrate(milliseconds);
}
