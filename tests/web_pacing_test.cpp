// The page's pace at each stage after a touch, with the browser calling at a
// 60 Hz display's rate (its frames a little uneven): the game frames a second
// it runs, and the longest gap between two, which must never pass the
// longest frame the game counts (0.1 s), so the game's clock keeps its time.
#include <gtest/gtest.h>

#include <algorithm>

#include "backends/web/web_pacing.h"

namespace {

struct Stage {
  const char* what;
  double from_s, to_s;  // after the last touch
  bool still;           // nothing on the picture moves
  double fps;
};

TEST(WebPacing, EachStageRunsItsPaceAndKeepsTheGamesClock) {
  const Stage stages[] = {
      {"just touched", 0.1, 1.9, false, 60},
      {"calm", 2.5, 9.5, false, 30},
      {"calm, nothing moves", 2.5, 9.5, true, 30},
      {"left alone", 10.5, 30, false, 20},
      {"left alone, nothing moves", 10.5, 30, true, 12},
  };
  for (const Stage& s : stages) {
    WebPacing pacing(0);
    int frames = 0;
    double last = -1, longest = 0;
    for (int i = 1; i * 1000.0 / 60 < s.to_s * 1000; ++i) {
      double now = i * 1000.0 / 60 + (i % 3 == 0 ? 0.7 : -0.4);
      if (!pacing.due(now, false)) continue;
      pacing.moved(!s.still);
      if (now < s.from_s * 1000) continue;
      if (last >= 0) longest = std::max(longest, now - last);
      last = now;
      ++frames;
    }
    EXPECT_NEAR(frames / (s.to_s - s.from_s), s.fps, 1.0) << s.what;
    EXPECT_LE(longest, 100.0) << s.what;
  }
}

// The page at rest asks the browser for no frames between its own: a frame
// comes only at the first display frame after the page asked again, and the
// game's frames keep their pace and gaps, whether the page's work ends 3 or
// 14 ms into the browser's frame.
TEST(WebPacing, ASlowPaceTakesNoBrowserFramesBetweenItsOwn) {
  const Stage stages[] = {
      {"calm", 2.5, 9.5, false, 30},
      {"left alone", 10.5, 30, false, 20},
      {"left alone, nothing moves", 10.5, 30, true, 12},
  };
  for (double work : {3.0, 14.0})
    for (const Stage& s : stages) {
      WebPacing pacing(0);
      int frames = 0, browser_frames = 0;
      double last = -1, longest = 0, asked_at = 0;
      for (int i = 1; i * 1000.0 / 60 < s.to_s * 1000; ++i) {
        double now = i * 1000.0 / 60 + (i % 3 == 0 ? 0.7 : -0.4);
        if (now < asked_at) continue;  // not asked for
        bool counted = now >= s.from_s * 1000;
        browser_frames += counted;
        bool due = pacing.due(now, false);
        if (due) pacing.moved(!s.still);
        asked_at = now + work + pacing.rest_ms(now, now + work);
        if (!due || !counted) continue;
        if (last >= 0) longest = std::max(longest, now - last);
        last = now;
        ++frames;
      }
      EXPECT_NEAR(frames / (s.to_s - s.from_s), s.fps, 1.0) << s.what << ", work " << work;
      EXPECT_LE(longest, 100.0) << s.what << ", work " << work;
      EXPECT_LE(browser_frames, frames + 1) << s.what << ", work " << work;
    }
}

TEST(WebPacing, ATouchOrAFingerDownRunsEveryDisplayFrameAgain) {
  WebPacing pacing(0);
  for (int i = 1; i < 60 * 15; ++i) pacing.due(i * 1000.0 / 60, false);
  double now = 15000;
  pacing.touched(now);
  EXPECT_TRUE(pacing.due(now + 16.7, false));
  EXPECT_TRUE(pacing.due(now + 33.4, false));
  // Held down, the finger keeps the page at the display's rate, asking for
  // every frame.
  for (int i = 1; i < 60 * 5; ++i) {
    double at = now + 33.4 + i * 1000.0 / 60;
    EXPECT_TRUE(pacing.due(at, true));
    EXPECT_EQ(pacing.rest_ms(at, at + 3), 0);
  }
}

}  // namespace
