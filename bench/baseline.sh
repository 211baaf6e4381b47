#!/usr/bin/env bash
# Keeps a build of the commit before the changed-box drawing, for `make bench`
# to measure side by side with this one:
#   OUT/src     that commit's files (git archive, no checkout of the repository)
#   OUT/native  its window build (RelWithDebInfo, as `make build`)
#   OUT/web     its page, when emscripten is there
# Built once per commit; a later call only checks the stamp.
#   bench/baseline.sh [OUT] [COMMIT]        (defaults: build-baseline, 5d2ab0e)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-baseline}
commit=${2:-5d2ab0e}
jobs=${JOBS:-4}
stamp="$out/.commit"
full=$(git rev-parse --verify "$commit^{commit}")

if [[ ! -f $stamp || $(cat "$stamp") != "$full" ]]; then
  rm -rf "$out"
  mkdir -p "$out/src"
  git archive "$full" | tar -x -C "$out/src"
  echo "$full" >"$stamp.building"
fi
if [[ ! -x $out/native/pawfuse ]]; then
  echo "Building the baseline ($commit) into $out/native"
  cmake -S "$out/src" -B "$out/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$out/native" -j "$jobs" --target pawfuse >/dev/null
fi
if command -v emcmake >/dev/null && [[ ! -f $out/web/pawfuse.wasm ]]; then
  echo "Building the baseline's page into $out/web"
  NODE_PATH=/usr/share/nodejs emcmake cmake -S "$out/src" -B "$out/web" -DCMAKE_BUILD_TYPE=Release >/dev/null
  NODE_PATH=/usr/share/nodejs cmake --build "$out/web" -j "$jobs" >/dev/null
fi
[[ -f $stamp.building ]] && mv "$stamp.building" "$stamp"
exit 0
