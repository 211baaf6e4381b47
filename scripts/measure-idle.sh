#!/usr/bin/env bash
# How much CPU the window spends on the idle demo scene: runs it for a while
# (under Xvfb when there is no display), then reports the share of one core
# and the CPU time per frame, sound thread included.
#   scripts/measure-idle.sh [SECONDS] [extra pawfuse options]
# PAWFUSE_BIN picks the binary (default build/pawfuse).
set -euo pipefail

seconds=${1:-10}
shift || true
bin=${PAWFUSE_BIN:-build/pawfuse}
[[ -x $bin ]] || { echo "no $bin; build first (make build)" >&2; exit 1; }

if [[ -z ${DISPLAY:-} && -z ${SDL_VIDEODRIVER:-} && -z ${MEASURE_IDLE_INNER:-} ]]; then
  command -v xvfb-run >/dev/null || { echo "no display and no xvfb-run" >&2; exit 1; }
  MEASURE_IDLE_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$seconds" "$@"
fi

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin" --scene 100 --screen 540x960 --prefs "$work/prefs.json" --verbose "$@" 2>"$work/err" &
pid=$!
sleep 1  # start-up (fonts, first rasterising) is not idle time
read -r -a s0 <"/proc/$pid/stat"
t0=$(date +%s.%N)
sleep "$seconds"
read -r -a s1 <"/proc/$pid/stat"
t1=$(date +%s.%N)
kill -TERM "$pid"  # SDL turns it into a quit event: the game ends normally
wait "$pid" || true

tck=$(getconf CLK_TCK)
# Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
cpu_ticks=$(((s1[13] + s1[14]) - (s0[13] + s0[14])))
frames_line=$(grep -E ' frames \(' "$work/err" | tail -1 || true)
renderer=$(grep -oE 'video [^,]+, renderer .*' "$work/err" | head -1 || true)
awk -v ticks="$cpu_ticks" -v tck="$tck" -v t0="$t0" -v t1="$t1" -v fl="$frames_line" -v r="$renderer" 'BEGIN {
  wall = t1 - t0; cpu = ticks / tck
  split(fl, w, " "); frames = w[2]; total = w[7]
  printf "idle demo (%s): %.1f%% of one core over %.1f s", r, 100 * cpu / wall, wall
  if (frames > 0 && total > 0) printf ", %.0f frames/s, %.3f ms CPU per frame", frames / total, 1000 * cpu / (wall * frames / total)
  printf "\n%s\n", fl
}'
