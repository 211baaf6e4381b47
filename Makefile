# The two commands a new machine needs: `make play` and `make test`.
# The builds are the presets of CMakePresets.json (dev, release, asan, web);
# BUILD, CMAKE_FLAGS and the like still move or change them.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build play test test-native bench format check-format check-js tidy clean package

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset dev -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/pawfuse $(ARGS)

# Everything: the native tests, the same under the sanitizers, the fuzzers,
# the page in browsers, and the habits that check themselves (formatting,
# clang-tidy).
test: test-native test-asan fuzz-short test-web check-format check-js tidy

test-native: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The benchmarks of bench/, then every aim of the window and the page side by
# side with a saved build of the commit before the changed-box drawing
# (bench/baseline.sh keeps it in build-baseline/): median, lowest and highest
# of BENCH_RUNS runs each (bench/compare.py); then the page's first visit on
# an emulated 3G link (bench/first_visit.mjs). `make lighthouse` is apart.
BASELINE_BUILD ?= build-baseline
BENCH_RUNS ?= 5

bench: build
	./$(BUILD)/bench/pawfuse_bench
	@JOBS=$(JOBS) bash bench/baseline.sh $(BASELINE_BUILD)
	@if command -v emcmake >/dev/null; then $(MAKE) --no-print-directory web && bash scripts/install-web-deps.sh; fi
	python3 bench/compare.py --this $(BUILD) --baseline $(BASELINE_BUILD) --this-web $(WEB_BUILD)/page \
	  --runs $(BENCH_RUNS) --json $(BUILD)/bench-aims.json
	@if [ -f $(WEB_BUILD)/page/pawfuse.wasm ]; then node bench/first_visit.mjs $(WEB_BUILD)/page --runs $(BENCH_RUNS); fi

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# A file clang-format would change fails the test (`make format` mends it).
check-format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
	@echo "clang-format: every file as formatted"

# eslint over the game's JavaScript: the backend's libraries (web/lib/), the
# page and its worker, the browser tests and benchmarks (eslint.config.mjs).
check-js:
	@bash scripts/install-web-deps.sh
	@npx --no-install eslint web tests/web bench
	@echo "eslint: no finding"

# clang-tidy over every source, a finding fails; the page's sources are read
# with the web build's commands and emscripten's own headers.
EM_SYSROOT ?= /usr/share/emscripten/cache/sysroot
TIDY := clang-tidy --quiet --warnings-as-errors='*'
TIDY_WEB_ARGS := --extra-arg=--target=wasm32-unknown-emscripten --extra-arg=--sysroot=$(EM_SYSROOT) \
  --extra-arg=-D__EMSCRIPTEN__ --extra-arg=-isystem$(EM_SYSROOT)/include/compat --extra-arg=-nostdinc++ \
  --extra-arg=-isystem$(EM_SYSROOT)/include/c++/v1
tidy: configure web
	@git ls-files 'src/*.cpp' | grep -v '^src/backends/web/' | xargs -P $(JOBS) -n 4 $(TIDY) -p $(BUILD) 2>/dev/null
	@git ls-files 'src/backends/web/*.cpp' | xargs -P $(JOBS) -n 1 $(TIDY) -p $(WEB_BUILD) $(TIDY_WEB_ARGS) 2>/dev/null
	@echo "clang-tidy: no finding"

clean:
	rm -rf $(BUILD)

# A player's build (no test libraries) packed as a .deb for Debian:
# $(RELEASE_BUILD)/pawfuse_<version>_<arch>.deb.
RELEASE_BUILD ?= build-release

package: deps
	@cmake --preset release -B $(RELEASE_BUILD) >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS) --target package

# --- Under stress: sanitizers, fuzzing, kills and long play ----------------
# `make test` runs all of it in short form; `make fuzz` and `make stress` run
# the long forms. The sanitizer build uses clang, which checks more than gcc
# (float-to-integer overflow, for one), and keeps to its own folder.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_LONG_SECONDS ?= 600
STRESS_KILLS ?= 1000
STRESS_SOAK_HOURS ?= 24
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/soak/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

.PHONY: build-asan test-asan fuzz fuzz-short stress

build-asan: deps
	@cmake --preset asan -B $(ASAN_BUILD) -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# Every test but the kills, which are about timing rather than memory.
test-asan: build-asan
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE kill

fuzz-short: deps
	@FUZZ_BUILD=$(abspath $(FUZZ_BUILD)) JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

fuzz: deps
	@FUZZ_BUILD=$(abspath $(FUZZ_BUILD)) JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_LONG_SECONDS)

# 1000 kills of the real binary, then a day of game time under the sanitizers.
stress: build build-asan
	python3 tests/crash/kill_test.py --binary $(BUILD)/pawfuse --kills $(STRESS_KILLS) --jobs 2
	$(SANITIZER_ENV) PAWFUSE_SOAK_HOURS=$(STRESS_SOAK_HOURS) ./$(ASAN_BUILD)/tests/soak/pawfuse_soak

# --- The browser build -------------------------------------------------------
# `make web` builds the page with Debian's emscripten (no SDL: its emscripten
# port downloads itself) into build-web/, what it ships into build-web/page/;
# `make play-web` serves that folder on this machine; `make test-web` plays it
# in Debian's chromium at a phone's size (and checks that drawing only what
# changed shows what drawing it all does).
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_ENV := NODE_PATH=/usr/share/nodejs
# Warnings stop our own builds of the page.
WEB_CMAKE_FLAGS ?= -DPAWFUSE_WERROR=ON

.PHONY: web play-web test-web lighthouse

web:
	@bash scripts/install-web-deps.sh --build
	@$(WEB_ENV) cmake --preset web -B $(WEB_BUILD) $(WEB_CMAKE_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

play-web: web
	@echo "Pawfuse plays at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/page

# The replay test also needs the window (its pictures are the reference).
test-web: web build
	@bash scripts/install-web-deps.sh
	node tests/web/browser_test.mjs $(WEB_BUILD)
	node tests/web/tab_lock_test.mjs $(WEB_BUILD)
	node tests/web/drawing_test.mjs $(WEB_BUILD)
	node tests/web/transfer_test.mjs $(WEB_BUILD) $(BUILD)/pawfuse
	node tests/web/webkit_once_test.mjs $(WEB_BUILD)
	node tests/web/replay_test.mjs $(WEB_BUILD) --native $(BUILD)
	node tests/web/update_race_test.mjs $(WEB_BUILD)

# Lighthouse's mobile report on the page (not part of `make test`): the
# scores and paints of LIGHTHOUSE_RUNS first visits, median, lowest and
# highest beside the aims; the last report in $(WEB_BUILD)/lighthouse/.
LIGHTHOUSE_RUNS ?= 3

lighthouse: web
	@bash scripts/install-web-deps.sh
	CHROME_PATH=/usr/bin/chromium node bench/lighthouse.mjs $(WEB_BUILD)/page --runs $(LIGHTHOUSE_RUNS) --out $(WEB_BUILD)/lighthouse
