#!/usr/bin/env python3
"""The window's and the page's aims, measured side by side: this build and a
saved build of the commit before the changed-box drawing (bench/baseline.sh
makes it). Each figure is the median of RUNS runs, with the lowest and the
highest; the two builds take turns, run after run, so that what else the
machine does weighs on both alike.

  bench/compare.py --this build --baseline build-baseline [--runs 5] [--json FILE]

The window's figures come from the benchmarks in bench/ (startup_bench.cpp)
run on either binary; the X server's share from an Xvfb started here; the
page's from bench/web_bench.mjs. A part whose tools are missing (Xvfb,
chromium, a page build) is left out with a line that says so.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def google_benchmark(bench, pattern, binary):
    """One run of a benchmark of bench/ on `binary`; its JSON entry."""
    env = dict(os.environ, PAWFUSE_BIN=binary)
    out = subprocess.run([bench, f"--benchmark_filter={pattern}", "--benchmark_format=json"],
                         env=env, capture_output=True, text=True, check=True).stdout
    entries = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if not entries or entries[0].get("error_occurred"):
        raise RuntimeError(f"{pattern} on {binary}: {entries[0].get('error_message') if entries else 'no result'}")
    return entries[0]


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        rest = f.read().rsplit(")", 1)[1].split()
    return int(rest[11]) + int(rest[12])


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def full_field_store(path):
    values = {"first_start": {"int": 1}, "Era": {"int": 1}, "opened_cats": {"int": 5}, "look_intro": {"int": 1},
              "Language": {"text": "ENGLISH"}, "save_money": {"float": 25000}, "save_diamond": {"float": 12}}
    for k, n in enumerate([3, 3, 2, 2, 2], 1):
        values[f"save_count_cats0{k}"] = {"int": n}
    with open(path, "w") as f:
        json.dump({"version": 1, "values": values}, f)


def under_xvfb(binary, software, seconds=10, settle=2):
    """The main screen left alone in an X window at 1080 x 1920: the game's
    and the X server's share of a core, and the game's peak memory."""
    with tempfile.TemporaryDirectory() as tmp:
        store = os.path.join(tmp, "prefs.json")
        full_field_store(store)
        for display in range(140, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{display}") and not os.path.exists(f"/tmp/.X{display}-lock"):
                break
        xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1200x2000x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                    break
                time.sleep(0.05)
            env = dict(os.environ, DISPLAY=f":{display}", SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
            env.pop("SDL_RENDER_DRIVER", None)
            env.pop("SDL_FRAMEBUFFER_ACCELERATION", None)
            if software:
                env.update(SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0")
            game = subprocess.Popen([binary, "--scene", "3", "--screen", "1080x1920", "--prefs", store, "--seed", "1"],
                                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(settle)
                g0, x0, t0 = cpu_ticks(game.pid), cpu_ticks(xvfb.pid), time.monotonic()
                time.sleep(seconds)
                g1, x1, t1 = cpu_ticks(game.pid), cpu_ticks(xvfb.pid), time.monotonic()
                hz = os.sysconf("SC_CLK_TCK")
                return {"game_percent": 100 * (g1 - g0) / hz / (t1 - t0),
                        "x_percent": 100 * (x1 - x0) / hz / (t1 - t0), "peak_MB": peak_kb(game.pid) / 1024}
            finally:
                game.send_signal(signal.SIGTERM)
                game.wait(timeout=20)
        finally:
            xvfb.terminate()
            xvfb.wait(timeout=20)


def web_figures(page_dir, seconds, pixels=None, scale=None):
    extra = ["--pixels", str(pixels)] if pixels else []
    extra += ["--scale", str(scale)] if scale else []
    out = subprocess.run(["node", os.path.join(HERE, "web_bench.mjs"), page_dir, "--seconds", str(seconds)] + extra,
                         env=dict(os.environ, NODE_PATH="/usr/share/nodejs"), cwd=ROOT,
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out.strip().splitlines()[-1])


class Figures:
    def __init__(self):
        self.values = {}  # (aim, build) -> [values]

    def add(self, aim, build, value):
        self.values.setdefault((aim, build), []).append(value)

    def summary(self, aim, build):
        v = self.values.get((aim, build))
        if not v:
            return None
        return {"median": statistics.median(v), "min": min(v), "max": max(v), "runs": len(v)}


AIMS = [
    # key, what, unit, target text, how the target reads (lambda on this build's median and the ratio)
    ("idle_1920", "main screen left alone, 1080 x 1920, software (offscreen)", "% of a core",
     "at most 0.04x the baseline", lambda m, r: r is not None and r <= 0.04),
    ("idle_1920_rest", "  the same from 12 s after the start", "% of a core", "", None),
    ("idle_960", "the same at 540 x 960", "% of a core", "about 4 %", lambda m, r: m <= 4.5),
    ("xvfb_sw", "1080 x 1920 in an X window (Xvfb), software: game + X server", "% of a core", "", None),
    ("xvfb_x", "  of which the X server", "% of a core", "", None),
    ("xvfb_auto", "1080 x 1920 in an X window, renderer left to choose: game + X server", "% of a core", "", None),
    ("cold_start", "cold start to the main screen with a full field", "ms", "at most 150 ms",
     lambda m, r: m <= 150),
    ("peak", "peak memory (VmHWM), main screen left alone at 1080 x 1920", "MB", "at most 40 MB",
     lambda m, r: m <= 40),
    ("web_touched", "page at 390 x 844 @3, a finger dragging a dog", "frames/s", "at least 55",
     lambda m, r: m >= 55),
    ("web_calm_fps", "page left alone", "frames/s", "", None),
    ("web_renderer", "page left alone: chromium's renderer process", "% of a core", "under 30 %",
     lambda m, r: m < 30),
    ("web_chromium", "  every chromium process together", "% of a core", "", None),
    ("web3_touched", "page with its backing store at 3x (?pixels=3), dragging", "frames/s", "", None),
    ("web3_renderer", "page at 3x left alone: the renderer process", "% of a core", "", None),
    ("web2_renderer", "page at 390 x 844 @2 left alone: the renderer process", "% of a core", "", None),
    ("web2_rest_renderer", "  the same from 12 s after the last touch", "% of a core", "at most 8 %",
     lambda m, r: m <= 8),
    ("web2_rest_fps", "  its frames a second then", "frames/s", "", None),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--this", default="build")
    ap.add_argument("--baseline", default="build-baseline")
    ap.add_argument("--this-web", default="build-web/page")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--json")
    a = ap.parse_args()
    builds = {"baseline": os.path.join(a.baseline, "native", "pawfuse"), "this": os.path.join(a.this, "pawfuse")}
    pages = {"baseline": os.path.join(a.baseline, "web"), "this": a.this_web}
    bench = os.path.join(a.this, "bench", "pawfuse_bench")
    for b in builds.values():
        if not os.access(b, os.X_OK):
            sys.exit(f"compare.py: no {b}; run make bench (it builds both)")
    have_xvfb = shutil.which("Xvfb") is not None
    have_web = shutil.which("node") and os.path.exists("/usr/bin/chromium") and all(
        os.path.exists(os.path.join(p, "pawfuse.wasm")) for p in pages.values())
    f = Figures()
    skipped = []
    if not have_xvfb:
        skipped.append("the X window figures (no Xvfb)")
    if not have_web:
        skipped.append("the page's figures (no chromium, node or page builds)")
    for run in range(a.runs):
        for build in ("baseline", "this") if run % 2 == 0 else ("this", "baseline"):
            binary = os.path.abspath(builds[build])
            print(f"run {run + 1}/{a.runs}, {build}", file=sys.stderr, flush=True)
            idle = google_benchmark(bench, "IdleMainScreenInWindow/10/1920", binary)
            f.add("idle_1920", build, idle["core_percent"])
            f.add("peak", build, idle["peak_rss_MB"])
            f.add("idle_1920_rest", build,
                  google_benchmark(bench, "RestingMainScreenInWindow/10/1920", binary)["core_percent"])
            f.add("idle_960", build, google_benchmark(bench, "IdleMainScreenInWindow/10/960", binary)["core_percent"])
            cold = google_benchmark(bench, "ColdStartMainScreenFullField", binary)
            f.add("cold_start", build, cold["real_time"])
            if have_xvfb:
                x = under_xvfb(binary, software=True)
                f.add("xvfb_sw", build, x["game_percent"] + x["x_percent"])
                f.add("xvfb_x", build, x["x_percent"])
                x = under_xvfb(binary, software=False)
                f.add("xvfb_auto", build, x["game_percent"] + x["x_percent"])
            if have_web:
                w = web_figures(os.path.abspath(pages[build]), 8)
                f.add("web_touched", build, w["touched_fps"])
                f.add("web_calm_fps", build, w["calm_fps"])
                f.add("web_renderer", build, w["renderer_percent"])
                f.add("web_chromium", build, w["chromium_percent"])
                w = web_figures(os.path.abspath(pages[build]), 8, pixels=3)
                f.add("web3_touched", build, w["touched_fps"])
                f.add("web3_renderer", build, w["renderer_percent"])
                w = web_figures(os.path.abspath(pages[build]), 8, scale=2)
                f.add("web2_renderer", build, w["renderer_percent"])
                f.add("web2_rest_renderer", build, w["rest_renderer_percent"])
                f.add("web2_rest_fps", build, w["rest_fps"])

    def cell(s, unit):
        if not s:
            return "-"
        fmt = "{:.0f}" if unit in ("ms",) or s["median"] >= 100 else "{:.1f}"
        return f"{fmt.format(s['median'])} ({fmt.format(s['min'])} to {fmt.format(s['max'])})"

    print(f"\n{a.runs} runs each, median (lowest to highest)\n")
    print("| what | unit | aim | baseline | this build | this / baseline | met |")
    print("|---|---|---|---|---|---|---|")
    results = {}
    for key, what, unit, target, test in AIMS:
        base, this = f.summary(key, "baseline"), f.summary(key, "this")
        if not base and not this:
            continue
        ratio = this["median"] / base["median"] if base and this and base["median"] else None
        met = "" if test is None or not this else ("yes" if test(this["median"], ratio) else "no")
        print(f"| {what} | {unit} | {target} | {cell(base, unit)} | {cell(this, unit)} | "
              f"{'-' if ratio is None else f'{ratio:.2f}'} | {met} |")
        results[key] = {"baseline": base, "this": this, "ratio": ratio, "met": met}
    for s in skipped:
        print(f"\nLeft out: {s}.")
    if a.json:
        with open(a.json, "w") as out:
            json.dump({"runs": a.runs, "figures": results, "time": time.strftime("%Y-%m-%d %H:%M")}, out, indent=1)


if __name__ == "__main__":
    main()
