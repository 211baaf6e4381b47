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

// Screen pixels per density-independent pixel (1/160 inch): a phone's
// display density (`dpi` / 160), and never less than the window's pixels per
// point (`pixel_scale`, 2 on a high-DPI desktop), so that a desktop display
// that reports 96 dpi still counts a point as a dp. An unknown dpi is 0.
float pixels_per_dp(float dpi, float pixel_scale);

class SdlSystem : public pf::SystemServices {
 public:
  // An empty `language` asks the system; otherwise it is what we report.
  explicit SdlSystem(std::string language = {});

  // The drawable size in pixels; the loop keeps it current on resizes.
  void set_screen(int width, int height) { width_ = width, height_ = height; }
  void set_pixels_per_dp(float ppdp) { pixels_per_dp_ = ppdp; }

  int screen_width() const override { return width_; }
  int screen_height() const override { return height_; }
  std::string system_language() const override { return language_; }
  void open_url(const std::string& url) override;
  void log(std::string_view line) override;
  float pixels_per_dp() const override { return pixels_per_dp_; }

 private:
  int width_ = 540, height_ = 960;
  float pixels_per_dp_ = 1;
  std::string language_;
};

}  // namespace sdl
