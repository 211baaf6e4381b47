// The system as a page sees it: the canvas for a screen, the browser's
// language, web addresses in a new tab, the log in the console.
#pragma once

#include <string>

#include "platform/services.h"

class WebSystem : public pf::SystemServices {
 public:
  int width = 1080;
  int height = 1920;
  // Canvas pixels per CSS pixel: a CSS pixel on a phone is a
  // density-independent pixel.
  float density = 1;

  int screen_width() const override { return width; }
  int screen_height() const override { return height; }
  std::string system_language() const override;
  void open_url(const std::string& url) override;
  void log(std::string_view line) override;
  float pixels_per_dp() const override { return density; }
};
