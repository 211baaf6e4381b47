// The rewarded-video advertising service, and a simulated one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pf {

enum class AdResult { Finished, Skipped, Failed };
enum class AdAvailability { Ready, Unready, Unsupported };

const char* to_string(AdResult r);

class AdsService {
 public:
  using ResultHandler = std::function<void(AdResult)>;
  virtual ~AdsService() = default;
  virtual bool is_supported() const = 0;
  virtual void initialize(const std::string& game_id, bool test_mode) = 0;
  // Ready at all (empty placement) or for one placement.
  virtual bool is_ready(std::string_view placement = {}) const = 0;
  // The handler is called once, on the frame thread, when the video closes.
  virtual void show(const std::string& placement, ResultHandler on_result) = 0;
  // Advances a running video by the frame time.
  virtual void update(float /*dt*/) {}
};

// Stands in for a real advertising network: answers as configured. With a
// duration above 0 a shown video runs for that long (a window draws it as a
// full-screen advert with a countdown) and can be closed early (skipped).
// How long the simulated advert a player sees (in the window, on the page)
// runs unless closed.
inline constexpr float kSimulatedAdvertSeconds = 5;

class SimulatedAds : public AdsService {
 public:
  AdAvailability availability = AdAvailability::Ready;
  AdResult next_result = AdResult::Finished;
  float duration = 0;  // seconds; 0 answers in the next frame

  bool is_supported() const override { return availability != AdAvailability::Unsupported; }
  void initialize(const std::string& game_id, bool test_mode) override;
  bool is_ready(std::string_view placement = {}) const override;
  void show(const std::string& placement, ResultHandler on_result) override;
  void update(float dt) override;

  bool initialized() const { return initialized_; }
  const std::string& game_id() const { return game_id_; }
  bool showing() const { return static_cast<bool>(pending_); }
  float remaining() const { return remaining_; }
  const std::string& placement() const { return placement_; }
  // The player closes the advert before its end.
  void close_early();

 private:
  void finish(AdResult r);
  bool initialized_ = false;
  bool test_mode_ = false;
  std::string game_id_;
  std::string placement_;
  ResultHandler pending_;
  float remaining_ = 0;
};

}  // namespace pf
