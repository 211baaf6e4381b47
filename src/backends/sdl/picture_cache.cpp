#include "backends/sdl/picture_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "backends/sdl/atlas.h"
#include "backends/sdl/atlas_format.h"
#include "backends/sdl/atlas_write.h"
#include "backends/sdl/sprite_raster.h"

namespace sdl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "pictures-";
constexpr const char* kSuffix = ".art";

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

// What one write puts in the file: the new pictures, then those the file
// held that are not made again and are still whole, within the bound (the
// new ones first, the old ones as far as they fit).
struct WriteJob {
  std::string file;
  std::shared_ptr<Atlas> old;
  std::vector<AtlasPicture> fresh;
  std::vector<PicturePtr> hold;  // keeps the new pictures' pixels alive
};

std::string run_write(const WriteJob& job, std::size_t& count) {
  std::vector<AtlasStream::Slot> slots;
  std::size_t bytes = 0;
  std::unordered_set<std::string> have;
  auto fits = [&](int w, int h) {
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (bytes + size > PictureCache::kFileBytes) return false;
    bytes += size;
    return true;
  };
  std::vector<const AtlasPicture*> fresh;
  for (const AtlasPicture& p : job.fresh)
    if (fits(p.w, p.h)) {
      slots.push_back({p.name, p.w, p.h});
      fresh.push_back(&p);
      have.insert(Atlas::key(p.name, p.w, p.h));
    }
  std::vector<Atlas::Listed> old;
  if (job.old)
    for (Atlas::Listed& e : job.old->list())
      if (!have.count(e.key) && fits(e.w, e.h)) {
        slots.push_back({e.name, e.w, e.h});
        old.push_back(std::move(e));
      }
  AtlasStream out(job.file, slots);
  if (!out.error().empty()) return out.error();
  count = 0;
  for (std::size_t i = 0; i < fresh.size(); ++i, ++count)
    out.put(i, fresh[i]->pixels, fresh[i]->opaque, fresh[i]->art_hash);
  // The old pictures pass through a page at a time rather than all staying
  // in memory; a damaged one is left out.
  for (std::size_t i = 0; i < old.size(); ++i) {
    const Atlas::Listed& e = old[i];
    if (job.old->intact(e)) {
      out.put(fresh.size() + i, e.pixels, e.opaque, e.art_hash);
      ++count;
    }
    Atlas::release(e);
  }
  return out.finish();
}

// The reference screen's pictures scaled to a screen `h` pixels high, each
// size once, with what rasterising one needs.
struct Ahead {
  struct Art {
    std::string bytes;
    float w = 0, h = 0;
    uint64_t hash = 0;
  };
  std::vector<AtlasStream::Slot> slots;
  std::vector<const Art*> art;
  std::unordered_map<std::string, Art> sources;
};

Ahead plan_ahead(const std::string& list_file, const std::string& sprite_dir, double k) {
  Ahead plan;
  std::ifstream list(list_file);
  std::unordered_set<std::string> seen;
  for (std::string line; std::getline(list, line);) {
    std::istringstream in(line);
    std::string name;
    char x = 0;
    int rw = 0, rh = 0;
    if (!(in >> name >> rw >> x >> rh) || x != 'x' || rw <= 0 || rh <= 0 ||
        name.size() >= atlas_format::kNameBytes)
      continue;
    const int w = static_cast<int>(std::lround(rw * k)), sh = static_cast<int>(std::lround(rh * k));
    if (w < 1 || sh < 1 || !seen.insert(Atlas::key(name, w, sh)).second) continue;
    auto [it, fresh] = plan.sources.try_emplace(name);
    Ahead::Art& art = it->second;
    if (fresh && read_file(sprite_dir + "/" + name + ".svg", art.bytes)) {
      svg_size(art.bytes, art.w, art.h);
      art.hash = atlas_format::art_hash(art.bytes);
    }
    if (art.bytes.empty() || art.w <= 0 || art.h <= 0) continue;
    plan.slots.push_back({name, w, sh});
    plan.art.push_back(&art);
  }
  return plan;
}

// Rasterises the plan into `file` on this one thread, a picture at a time
// and each whole, not in bands on every core: the loading screen keeps its
// cores, and only one picture is in hand (a background at the reference
// size is 8 MB). Whole, a large picture may differ from the window's banded
// one by a few levels along the rows where its bands meet.
std::string run_ahead(const Ahead& plan, const std::string& file, const std::atomic<bool>& stop,
                      std::size_t& count) {
  AtlasStream out(file, plan.slots);
  if (!out.error().empty()) return out.error();
  std::size_t made = 0;
  for (std::size_t i = 0; !stop && i < plan.slots.size(); ++i) {
    const AtlasStream::Slot& s = plan.slots[i];
    const Ahead::Art& art = *plan.art[i];
    PicturePtr p = picture_from(rasterise_exact(art.bytes, art.w, art.h, s.w, s.h, 1));
    if (!p || p->width() != s.w || p->height() != s.h || p->stride() != s.w * 4) continue;
    out.put(i, p->pixels(), p->opaque(), art.hash);
    ++made;
  }
#ifdef __GLIBC__
  malloc_trim(0);  // this thread's heap held the pictures; they are on the disk now
#endif
  count = made;
  return out.finish();
}

}  // namespace

PictureCache::PictureCache(std::string folder, std::string version, Log log)
    : folder_(std::move(folder)), version_(file_safe(version)), log_(std::move(log)) {}

PictureCache::~PictureCache() {
  // The game is ending: what was rasterised ahead so far is kept, the rest
  // is not waited for.
  stop_ahead_ = true;
  flush();
}

std::string PictureCache::default_folder() {
  if (const char* set = std::getenv("PAWFUSE_PICTURE_CACHE")) return set;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/pawfuse";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/pawfuse";
  return {};
}

void PictureCache::rasterise_ahead(std::string list_file, std::string sprite_dir, int reference_w,
                                   int reference_h) {
  ahead_list_ = std::move(list_file);
  sprite_dir_ = std::move(sprite_dir);
  reference_w_ = reference_w, reference_h_ = reference_h;
}

std::string PictureCache::default_list(const std::string& assets) {
  return Atlas::beside_game("atlas.list", assets);
}

std::string PictureCache::file_for(int w, int h) const {
  if (folder_.empty()) return {};
  return folder_ + "/" + kPrefix + version_ + "-" + std::to_string(w) + "x" + std::to_string(h) + kSuffix;
}

void PictureCache::use_size(int w, int h) {
  if (folder_.empty() || (w == w_ && h == h_)) return;
  // What the last size made since its last write goes unkept: a size held
  // only for a moment (a window being resized) is not worth a file. What
  // was rasterised ahead for it so far is kept, the rest not waited for.
  if (writer_.joinable()) {
    stop_ahead_ = true;
    finish_writing();
    stop_ahead_ = false;
  }
  fresh_.clear();
  calm_ = 0;
  w_ = w, h_ = h;
  file_ = file_for(w, h);
  open_ = Atlas::open(file_);
  std::error_code ec;
  if (open_) {
    // Played again: the last to go when the folder is pruned.
    fs::last_write_time(file_, fs::file_time_type::clock::now(), ec);
    return;
  }
  if (fs::exists(file_, ec)) {
    if (log_) log_("the picture cache " + file_ + " is damaged: it is made again");
    fs::remove(file_, ec);
  }
  // The game's own shape (9:16 to a pixel) lays out every picture at the
  // reference size scaled; another shape's sizes are only known when drawn.
  const long long off =
      std::llabs(static_cast<long long>(w) * reference_h_ - static_cast<long long>(h) * reference_w_);
  if (!ahead_list_.empty() && off <= reference_h_) start_ahead();
}

void PictureCache::start_ahead() {
  if (!make_folder()) return;
  const std::string file = file_;
  const std::string list = ahead_list_, sprites = sprite_dir_;
  const double k = static_cast<double>(h_) / reference_h_;
  writer_done_ = false;
  writer_ = std::thread([this, file, list, sprites, k] {
    writer_error_ = run_ahead(plan_ahead(list, sprites, k), file, stop_ahead_, writing_);
    writer_done_ = true;
  });
}

PicturePtr PictureCache::find(const std::string& name, int w, int h, uint64_t art_hash) {
  if (!open_) return nullptr;
  PicturePtr p = open_->find(name, w, h, art_hash);
  if (p) ++found_;
  return p;
}

void PictureCache::add(const std::string& name, int w, int h, uint64_t art_hash, PicturePtr picture) {
  if (file_.empty() || !picture || picture->width() != w || picture->height() != h ||
      picture->stride() != w * 4 || name.empty() || name.size() >= atlas_format::kNameBytes)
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

bool PictureCache::make_folder() {
  std::error_code ec;
  fs::create_directories(fs::path(folder_).parent_path(), ec);
  // The player's own: nobody else reads what they played.
  if (::mkdir(folder_.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (log_) log_("cannot keep pictures in " + folder_ + ": " + std::strerror(errno));
  fresh_.clear();
  folder_.clear();
  file_.clear();
  return false;
}

void PictureCache::start_writing(bool wait) {
  if (!make_folder()) return;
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
