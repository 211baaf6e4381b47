// What a backend supplies to the engine: the screen, the system, text
// measuring and sound output.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace pf {

class SystemServices {
 public:
  virtual ~SystemServices() = default;
  virtual int screen_width() const = 0;
  virtual int screen_height() const = 0;
  // The system's language by English name: "English", "Russian", "Ukrainian", ...
  virtual std::string system_language() const = 0;
  // Opens a web address in the system browser, never through a shell.
  virtual void open_url(const std::string& url) = 0;
  // A developer's diagnostic line; never shown to the player.
  virtual void log(std::string_view line) = 0;
  // Screen pixels per density-independent pixel (1/160 inch; a CSS pixel on
  // a phone). A screen that does not know its density (a headless run) keeps
  // this default, which makes the drag slop the 10 pixels it always was.
  static constexpr float kDefaultPixelsPerDp = 1.25f;
  virtual float pixels_per_dp() const { return kDefaultPixelsPerDp; }
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // Width in pixels of a UTF-8 run at a font size in pixels.
  virtual float text_width(std::string_view utf8, float font_px) const = 0;
  // Line height in pixels at a font size in pixels.
  virtual float line_height(float font_px) const { return font_px * 1.25f; }
};

// Sound output. Volumes given here already include the listener volume.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual void play(uint32_t source, const std::string& clip, float volume, bool loop) = 0;
  virtual void set_volume(uint32_t source, float volume) = 0;
  virtual void stop(uint32_t source) = 0;
  // Holds every sound while the game is put away, and lets it go on after.
  virtual void set_paused(bool) {}
};

// A measure that needs no font: every character is 0.55 em wide. Headless
// runs use it so that wrapping is the same on every machine.
class FixedTextMeasure : public TextMeasure {
 public:
  float text_width(std::string_view utf8, float font_px) const override;
};

class SilentAudio : public AudioOut {
 public:
  void play(uint32_t, const std::string&, float, bool) override {}
  void set_volume(uint32_t, float) override {}
  void stop(uint32_t) override {}
};

}  // namespace pf

namespace pf {

// Remembers what each source was last asked to play and at what volume.
class RecordingAudio : public AudioOut {
 public:
  struct Voice {
    std::string clip;
    float volume = 0;
    bool loop = false;
    bool playing = false;
  };
  void play(uint32_t source, const std::string& clip, float volume, bool loop) override {
    voices[source] = {clip, volume, loop, true};
  }
  void set_volume(uint32_t source, float volume) override { voices[source].volume = volume; }
  void stop(uint32_t source) override { voices[source].playing = false; }
  std::map<uint32_t, Voice> voices;
};

}  // namespace pf
