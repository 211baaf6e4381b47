// Which compositor the software path blends with: a dog (230 x 230, its
// outline soft) laid over the 1080 x 1920 screen, plainly and at half
// opacity, by SDL's own blitters (straight alpha, as SDL surfaces hold
// pixels) and by pixman (premultiplied, as the software path holds them);
// and the turned copy each way, which the poses replace. The painter uses
// pixman: these figures are why (docs/performance.md).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kScreenW = 1080, kScreenH = 1920, kDog = 230;

// A round dog with a soft edge, straight alpha.
SDL_Surface* dog_surface() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kDog, kDog, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < kDog; ++y)
    for (int x = 0; x < kDog; ++x) {
      float r = std::hypot(x - kDog / 2.0f, y - kDog / 2.0f);
      int a = r < 100 ? 255 : r < 110 ? static_cast<int>(255 * (110 - r) / 10) : 0;
      static_cast<uint32_t*>(s->pixels)[y * kDog + x] = (static_cast<uint32_t>(a) << 24) | 0xc87828;
    }
  return s;
}

std::vector<uint32_t> premultiplied(const SDL_Surface* s) {
  std::vector<uint32_t> out(static_cast<size_t>(s->w) * s->h);
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t c = static_cast<const uint32_t*>(s->pixels)[i], a = c >> 24;
    auto m = [a](uint32_t v) { return (v * a + 127) / 255; };
    out[i] = (a << 24) | (m((c >> 16) & 255) << 16) | (m((c >> 8) & 255) << 8) | m(c & 255);
  }
  return out;
}

// The screen and the dog as pixman images, the dog premultiplied.
struct PixmanScene {
  std::vector<uint32_t> screen = std::vector<uint32_t>(static_cast<size_t>(kScreenW) * kScreenH);
  std::vector<uint32_t> dog;
  pixman_image_t* dst = nullptr;
  pixman_image_t* src = nullptr;
  PixmanScene() {
    SDL_Surface* s = dog_surface();
    dog = premultiplied(s);
    SDL_FreeSurface(s);
    dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenW, kScreenH, screen.data(), kScreenW * 4);
    src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDog, kDog, dog.data(), kDog * 4);
  }
  ~PixmanScene() {
    pixman_image_unref(src);
    pixman_image_unref(dst);
  }
};

// Where the i-th copy goes: all over the screen, as dogs are.
SDL_Rect place(int64_t i) {
  return {static_cast<int>((i * 7919) % (kScreenW - kDog)),
          static_cast<int>((i * 104729) % (kScreenH - kDog)), kDog, kDog};
}

void BM_BlendDogSdl(benchmark::State& state) {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* dog = dog_surface();
  SDL_SetSurfaceBlendMode(dog, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(dog, static_cast<Uint8>(state.range(0)));
  int64_t i = 0;
  for (auto _ : state) {
    SDL_Rect r = place(i++);
    SDL_BlitSurface(dog, nullptr, screen, &r);
  }
  state.SetItemsProcessed(state.iterations() * kDog * kDog);  // pixels
  SDL_FreeSurface(dog);
  SDL_FreeSurface(screen);
}
BENCHMARK(BM_BlendDogSdl)->Arg(255)->Arg(128);

void BM_BlendDogPixman(benchmark::State& state) {
  PixmanScene scene;
  pixman_image_t* dst = scene.dst;
  pixman_image_t* src = scene.src;
  uint16_t a = static_cast<uint16_t>(state.range(0) * 257);
  pixman_color_t c{a, a, a, a};
  pixman_image_t* mask = state.range(0) == 255 ? nullptr : pixman_image_create_solid_fill(&c);
  int64_t i = 0;
  for (auto _ : state) {
    SDL_Rect r = place(i++);
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, r.x, r.y, kDog, kDog);
  }
  state.SetItemsProcessed(state.iterations() * kDog * kDog);
  if (mask) pixman_image_unref(mask);
}
BENCHMARK(BM_BlendDogPixman)->Arg(255)->Arg(128);

// A dog turned by 6 degrees each way: SDL's renderer (through temporary
// surfaces) and pixman's transform.
void BM_TurnedDogSdlRenderer(benchmark::State& state) {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
  SDL_Surface* dog = dog_surface();
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, dog);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  int64_t i = 0;
  for (auto _ : state) {
    SDL_Rect p = place(i++);
    SDL_FRect dst{static_cast<float>(p.x), static_cast<float>(p.y), kDog, kDog};
    SDL_RenderCopyExF(r, t, nullptr, &dst, 6, nullptr, SDL_FLIP_NONE);
    SDL_RenderFlush(r);
  }
  state.SetItemsProcessed(state.iterations() * kDog * kDog);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(dog);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(screen);
}
BENCHMARK(BM_TurnedDogSdlRenderer);

void BM_TurnedDogPixman(benchmark::State& state) {
  PixmanScene scene;
  pixman_image_t* dst = scene.dst;
  pixman_image_t* src = scene.src;
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  int64_t i = 0;
  for (auto _ : state) {
    SDL_Rect p = place(i++);
    pixman_f_transform f;
    pixman_f_transform_init_translate(&f, -(p.x + kDog / 2.0), -(p.y + kDog / 2.0));
    pixman_f_transform turn;
    pixman_f_transform_init_rotate(&turn, std::cos(0.1047), std::sin(0.1047));
    pixman_f_transform_multiply(&f, &turn, &f);
    pixman_f_transform back;
    pixman_f_transform_init_translate(&back, kDog / 2.0, kDog / 2.0);
    pixman_f_transform_multiply(&f, &back, &f);
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(src, &t);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, p.x, p.y, 0, 0, p.x, p.y, kDog, kDog);
  }
  state.SetItemsProcessed(state.iterations() * kDog * kDog);
}
BENCHMARK(BM_TurnedDogPixman);

}  // namespace
