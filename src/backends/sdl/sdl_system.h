// The system as the window sees it: the drawable size in pixels, the
// player's preferred language, the browser and the diagnostic log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace sdl {

// The English name the game asks for ("Russian", "Ukrainian", ...) of a
// language code ("ru", "uk_UA", "pt-BR"); empty for a code we don't know.
std::string language_name(std::string_view code);

// The first of the player's preferred languages (most wanted first) that we
// know, or "English" when none is.
std::string pick_language(const std::vector<std::string>& preferred);

// The languages the system reports, most wanted first (SDL_GetPreferredLocales).
std::vector<std::string> system_locales();

class SdlSystem : public pf::SystemServices {
 public:
  // An empty `language` asks the system; otherwise it is what we report.
  explicit SdlSystem(std::string language = {});

  // The drawable size in pixels; the loop keeps it current on resizes.
  void set_screen(int width, int height) { width_ = width, height_ = height; }

  int screen_width() const override { return width_; }
  int screen_height() const override { return height_; }
  std::string system_language() const override { return language_; }
  void open_url(const std::string& url) override;
  void log(std::string_view line) override;

 private:
  int width_ = 540, height_ = 960;
  std::string language_;
};

}  // namespace sdl
