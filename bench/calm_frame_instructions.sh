#!/usr/bin/env bash
# Instructions of one calm frame of the main screen with a full field at
# 1080 x 1920 (software path, offscreen), counted by callgrind: 450 and 150
# frames after the same start and warm-up, the difference over 300.
#   bench/calm_frame_instructions.sh [BENCH]   (default build/bench/pawfuse_bench)
set -euo pipefail
bench=${1:-build/bench/pawfuse_bench}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
count() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/$1.out" --toggle-collect='sdl::PlayLoop::step*' \
    "$bench" --benchmark_filter="MainScreenCalmFramesCounted/$1/" >/dev/null 2>&1
  callgrind_annotate "$tmp/$1.out" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}
count 150 >"$tmp/150" &
count 450 >"$tmp/450" &
wait
echo "calm frame: $((($(cat "$tmp/450") - $(cat "$tmp/150")) / 300)) instructions"
