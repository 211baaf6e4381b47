#!/usr/bin/env bash
# Installs what the browser build needs, only what is missing.
#   install-web-deps.sh           the build and the browser tests: Debian's
#                                 emscripten (3.1.6), chromium, Firefox ESR,
#                                 WebKitGTK's WebDriver and Xvfb (its display),
#                                 then playwright-core, puppeteer-core and
#                                 pngjs from the project's lock file
#   install-web-deps.sh --build   the build only (emscripten)
#   install-web-deps.sh --print   the Debian packages, and nothing else
# playwright-core and puppeteer-core only drive a browser; no browser is ever
# downloaded.
set -euo pipefail

build_packages=(emscripten nlohmann-json3-dev cmake make librsvg2-bin ffmpeg python3-fonttools python3-brotli)
test_packages=(chromium firefox-esr python3 npm nginx libnginx-mod-http-brotli-static webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb)
mode="${1:-}"
packages=("${build_packages[@]}")
[[ "$mode" != "--build" ]] && packages+=("${test_packages[@]}")
if [[ "$mode" == "--print" ]]; then
  echo "${packages[@]}"
  exit 0
fi

installed() {
  case "$1" in
    # Node from another source brings its own npm; a working command is enough.
    npm) command -v npm >/dev/null 2>&1 && return 0 ;;
    python3) command -v python3 >/dev/null 2>&1 && return 0 ;;
  esac
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Run as root, then try again:" >&2
    echo "  sudo apt-get update && sudo apt-get -o DPkg::Lock::Timeout=600 install -y ${missing[*]}" >&2
    exit 1
  fi
fi

if [[ "$mode" != "--build" ]]; then
  cd "$(dirname "$0")/.."
  if [[ ! -f node_modules/playwright-core/package.json ]] || [[ ! -f node_modules/puppeteer-core/package.json ]] ||
     [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  fi
fi
