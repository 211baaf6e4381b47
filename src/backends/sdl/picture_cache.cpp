#include "backends/sdl/picture_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "backends/sdl/atlas.h"
#include "backends/sdl/atlas_write.h"

namespace sdl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "pictures-";
constexpr const char* kSuffix = ".art";

std::string key_of(const std::string& name, int w, int h) {
  return name + ' ' + std::to_string(w) + 'x' + std::to_string(h);
}

// Only what a file name can hold safely: the version is the build's own, but
// a path separator in it would write elsewhere.
std::string file_safe(const std::string& text) {
  std::string out;
  for (char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '_' || c == '+';
    out += plain ? c : '_';
  }
  return out;
}

// What one write puts in the file: the pictures it held that are still
// whole and not made again, then the new ones, within the bound (the new
// ones first, the old ones as far as they fit).
struct WriteJob {
  std::string file;
  std::shared_ptr<Atlas> old;
  std::vector<AtlasPicture> fresh;
  std::vector<PicturePtr> hold;  // keeps the new pictures' pixels alive
};

std::string run_write(const WriteJob& job, std::size_t& count) {
  std::vector<AtlasPicture> all = job.fresh;
  std::size_t bytes = 0;
  std::unordered_set<std::string> have;
  for (const AtlasPicture& p : job.fresh) {
    bytes += static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h) * 4;
    have.insert(key_of(p.name, p.w, p.h));
  }
  if (job.old)
    for (const Atlas::Listed& e : job.old->list()) {
      std::size_t size = static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4;
      if (!e.intact || have.count(key_of(e.name, e.w, e.h)) || bytes + size > PictureCache::kFileBytes)
        continue;
      bytes += size;
      all.push_back({e.name, e.w, e.h, e.opaque, e.art_hash, e.pixels});
    }
  // Within the bound even when the new ones alone pass it.
  while (!all.empty() && bytes > PictureCache::kFileBytes) {
    bytes -= static_cast<std::size_t>(all.front().w) * static_cast<std::size_t>(all.front().h) * 4;
    all.erase(all.begin());
  }
  count = all.size();
  return write_atlas(job.file, all);
}

}  // namespace

PictureCache::PictureCache(std::string folder, std::string version, Log log)
    : folder_(std::move(folder)), version_(file_safe(version)), log_(std::move(log)) {}

PictureCache::~PictureCache() { flush(); }

std::string PictureCache::default_folder() {
  if (const char* set = std::getenv("PAWFUSE_PICTURE_CACHE")) return set;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/pawfuse";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/pawfuse";
  return {};
}

std::string PictureCache::file_for(int w, int h) const {
  if (folder_.empty()) return {};
  return folder_ + "/" + kPrefix + version_ + "-" + std::to_string(w) + "x" + std::to_string(h) + kSuffix;
}

void PictureCache::use_size(int w, int h) {
  if (folder_.empty() || (w == w_ && h == h_)) return;
  // What the last size made since its last write goes unkept: a size held
  // only for a moment (a window being resized) is not worth a file.
  if (writer_.joinable()) finish_writing();
  fresh_.clear();
  calm_ = 0;
  w_ = w, h_ = h;
  file_ = file_for(w, h);
  open_ = Atlas::open(file_);
  std::error_code ec;
  if (open_) {
    // Played again: the last to go when the folder is pruned.
    fs::last_write_time(file_, fs::file_time_type::clock::now(), ec);
  } else if (fs::exists(file_, ec)) {
    if (log_) log_("the picture cache " + file_ + " is damaged: it is made again");
    fs::remove(file_, ec);
  }
}

PicturePtr PictureCache::find(const std::string& name, int w, int h, uint64_t art_hash) {
  if (!open_) return nullptr;
  PicturePtr p = open_->find(name, w, h, art_hash);
  if (p) ++found_;
  return p;
}

void PictureCache::add(const std::string& name, int w, int h, uint64_t art_hash, PicturePtr picture) {
  if (file_.empty() || !picture || picture->width() != w || picture->height() != h ||
      picture->stride() != w * 4 || name.empty() || name.size() >= 48)
    return;
  fresh_.push_back({name, w, h, art_hash, std::move(picture)});
  calm_ = 0;
}

void PictureCache::frame_done() {
  if (writer_.joinable() && writer_done_) finish_writing();
  if (fresh_.empty() || writer_.joinable()) return;
  if (++calm_ >= kCalmFrames) start_writing(false);
}

void PictureCache::flush() {
  if (writer_.joinable()) finish_writing();
  if (!fresh_.empty()) start_writing(true);
}

void PictureCache::start_writing(bool wait) {
  std::error_code ec;
  fs::create_directories(fs::path(folder_).parent_path(), ec);
  // The player's own: nobody else reads what they played.
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
    if (log_) log_("cannot keep pictures in " + folder_ + ": " + std::strerror(errno));
    fresh_.clear();
    folder_.clear();
    file_.clear();
    return;
  }
  auto job = std::make_shared<WriteJob>();
  job->file = file_;
  job->old = open_;
  for (Fresh& f : fresh_) {
    job->fresh.push_back({f.name, f.w, f.h, f.picture->opaque(), f.art_hash, f.picture->pixels()});
    job->hold.push_back(std::move(f.picture));
  }
  fresh_.clear();
  calm_ = 0;
  writer_done_ = false;
  writer_ = std::thread([this, job] {
    writer_error_ = run_write(*job, writing_);
    writer_done_ = true;
  });
  if (wait) finish_writing();
}

void PictureCache::finish_writing() {
  writer_.join();
  if (!writer_error_.empty()) {
    if (log_) log_(writer_error_);
    return;
  }
  written_ = writing_;
  open_ = Atlas::open(file_);
  prune();
}

void PictureCache::prune() const {
  // Newest first: this version's files of the sizes played last stay.
  std::error_code ec;
  std::multimap<fs::file_time_type, fs::path, std::greater<>> mine;
  const std::string ours = std::string(kPrefix) + version_ + "-";
  for (const fs::directory_entry& e : fs::directory_iterator(folder_, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    const bool done = name.size() > 4 && name.compare(name.size() - 4, 4, kSuffix) == 0;
    if (!done) continue;  // another game's file being written, or not ours
    if (name.rfind(ours, 0) != 0) {
      fs::remove(e.path(), ec);  // another version's pictures are never used again
      continue;
    }
    mine.emplace(e.last_write_time(ec), e.path());
  }
  int n = 0;
  for (const auto& [when, path] : mine)
    if (++n > kSizesKept) fs::remove(path, ec);
}

}  // namespace sdl
