#!/usr/bin/env bash
# Draws every scene through the window backend (the render test) and keeps the pictures the README
# shows, at half size, in docs/screenshots/.
#
#   scripts/update-screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
tests="$build/tests/pawfuse_tests"
if [ ! -x "$tests" ]; then
    echo "no test binary at $tests: build first (make build)" >&2
    exit 1
fi
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
cd "$build/tests"
PAWFUSE_RENDER_DIR="$frames" PAWFUSE_SCREENSHOT_DIR="$root/docs/screenshots" \
    "$tests" --gtest_filter='RenderTest.*' --gtest_brief=1
ls -l "$root/docs/screenshots"
