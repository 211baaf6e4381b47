/*
 * Sources forward to the app's mixer under their object's id, so sources on one object share one
 * slot. The mixer passes each start to the output at its own volume times the listener volume.
 * Loops stay in a map until they are stopped, replaced or orphaned, which lets a later volume
 * change reach them.
 */
#include "platform/audio.h"

#include "platform/app.h"
#include "platform/object.h"
#include "platform/services.h"

namespace pf {

void AudioSource::play() {
  if (clip.empty()) return;
  app().audio().play(object().id(), clip, volume, loop);
}

void AudioSource::stop() { app().audio().stop(object().id()); }

bool AudioSource::playing() const { return app().audio().playing(object().id()); }

void AudioMixer::set_listener_volume(float v) {
  listener_ = v;
  // Stored volumes stay unscaled: a loop of volume 0.5 goes out at 0.2 while v is 0.4, and at 0.5
  // again once v is 1.
  for (auto& [id, p] : playing_) out_->set_volume(id, p.volume * listener_);
}

void AudioMixer::play(uint32_t source, const std::string& clip, float volume, bool loop) {
  started_.push_back(clip);
  // Only loops are tracked: one-shots end by themselves and must not pile up.
  if (loop)
    playing_[source] = {clip, volume, loop};
  else
    playing_.erase(source);
  out_->play(source, clip, volume * listener_, loop);
}

void AudioMixer::stop_orphans() {
  for (auto it = playing_.begin(); it != playing_.end();) {
    if (Object::lookup(it->first)) {
      ++it;
    } else {
      out_->stop(it->first);
      // erase returns the next entry; the old iterator is invalid after it.
      it = playing_.erase(it);
    }
  }
}

void AudioMixer::stop(uint32_t source) {
  if (playing_.erase(source)) out_->stop(source);
}

void AudioMixer::stop_all() {
  for (auto& [id, p] : playing_) out_->stop(id);
  playing_.clear();
}

std::string AudioMixer::music() const {
  for (auto& [id, p] : playing_)
    if (p.loop) return p.clip;
  return {};
}

std::vector<std::string> AudioMixer::take_started() {
  std::vector<std::string> out;
  out.swap(started_);
  return out;
}

}  // namespace pf
