// The pictures a window rasterised, kept for the next start in the player's
// cache folder ($XDG_CACHE_HOME/pawfuse, else ~/.cache/pawfuse): one file per
// version of the game and window size, in the prebuilt art's format
// (atlas_format.h), so that a start at a size played before maps its
// pictures rather than rasterising them, wherever the game is installed.
//
// - Each picture carries the hash of the art it was made from and a sum of
//   its pixels: other art, or a damaged picture, is rasterised again, and
//   the file written again without it. A file that is not one is replaced.
// - Files are written whole beside the old one and renamed over it, on a
//   thread of their own once no new picture has come for a while (and at
//   the end), so a frame never waits for the disk.
// - The folder keeps the files of the few sizes played last, each at most
//   kFileBytes of pixels; other versions' files go.
// - On the first start at a size of the game's own shape, the pictures the
//   reference screen draws (the prebuilt art's list), scaled to this one,
//   are rasterised ahead on a thread while the loading screen waits, each
//   written to the file as it is made.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/picture.h"

namespace sdl {

class Atlas;

class PictureCache {
 public:
  using Log = std::function<void(const std::string&)>;
  static constexpr std::size_t kFileBytes = 160u << 20;
  static constexpr int kSizesKept = 4;
  // Frames without a new picture before what is new is written.
  static constexpr int kCalmFrames = 30;

  // The cache in `folder` for this `version` of the game; off (finds and
  // keeps nothing) when `folder` is empty.
  PictureCache(std::string folder, std::string version, Log log = {});
  // Writes what is new.
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // PAWFUSE_PICTURE_CACHE when set (empty: none), else
  // $XDG_CACHE_HOME/pawfuse (an absolute XDG_CACHE_HOME only), else
  // $HOME/.cache/pawfuse; empty when neither is set.
  static std::string default_folder();
  // The file for a window of `w` x `h` pixels.
  std::string file_for(int w, int h) const;

  // The prebuilt art's list (lines "sprite WIDTHxHEIGHT" as drawn on the
  // reference screen) and the SVGs, for rasterising ahead.
  static constexpr int kReferenceWidth = 1080, kReferenceHeight = 1920;
  void rasterise_ahead(std::string list_file, std::string sprite_dir, int reference_w = kReferenceWidth,
                       int reference_h = kReferenceHeight);
  // The list beside the game (where the build puts it) or in `assets`; empty
  // when there is none.
  static std::string default_list(const std::string& assets);

  // The screen is now `w` x `h` pixels: this size's file is opened (and, on
  // the first start at this size, its pictures rasterised ahead). What
  // the last size made in its last few frames is not kept.
  void use_size(int w, int h);
  // A picture kept at this size, or null.
  PicturePtr find(const std::string& name, int w, int h, uint64_t art_hash);
  // A picture just rasterised at `w` x `h` from art with `art_hash`.
  void add(const std::string& name, int w, int h, uint64_t art_hash, PicturePtr picture);
  // Once a frame: writes what is new once nothing new has come for a while.
  void frame_done();
  // Writes what is new now, and waits for it.
  void flush();

  // What this run found and kept, for the log and the tests.
  std::size_t found() const { return found_; }
  std::size_t written() const { return written_; }

 private:
  struct Fresh {
    std::string name;
    int w, h;
    uint64_t art_hash;
    PicturePtr picture;
  };
  void start_writing(bool wait);
  void start_ahead();
  bool make_folder();
  void finish_writing();
  void prune() const;

  std::string folder_, version_;
  std::string ahead_list_, sprite_dir_;
  int reference_w_ = kReferenceWidth, reference_h_ = kReferenceHeight;
  Log log_;
  int w_ = 0, h_ = 0;
  std::string file_;
  std::shared_ptr<Atlas> open_;  // this size's file as it was last written
  std::vector<Fresh> fresh_;
  int calm_ = 0;
  std::thread writer_;
  std::atomic<bool> writer_done_{false};
  std::atomic<bool> stop_ahead_{false};
  std::string writer_error_;
  std::size_t found_ = 0, written_ = 0, writing_ = 0;
};

}  // namespace sdl
