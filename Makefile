# The two commands a new machine needs: `make play` and `make test`.
# The builds are the presets of CMakePresets.json (dev, release, asan, web);
# BUILD, CMAKE_FLAGS and the like still move or change them.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build play test bench format tidy clean package

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset dev -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/pawfuse $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The benchmarks of bench/, then every aim of the window and the page side by
# side with a saved build of the commit before the changed-box drawing
# (bench/baseline.sh keeps it in build-baseline/): median, lowest and highest
# of BENCH_RUNS runs each (bench/compare.py).
BASELINE_BUILD ?= build-baseline
BENCH_RUNS ?= 5

bench: build
	./$(BUILD)/bench/pawfuse_bench
	@JOBS=$(JOBS) bash bench/baseline.sh $(BASELINE_BUILD)
	@if command -v emcmake >/dev/null; then $(MAKE) --no-print-directory web && bash scripts/install-web-deps.sh; fi
	python3 bench/compare.py --this $(BUILD) --baseline $(BASELINE_BUILD) --this-web $(WEB_BUILD)/page \
	  --runs $(BENCH_RUNS) --json $(BUILD)/bench-aims.json

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The browser backend needs emscripten's headers, so the web build checks it.
tidy: configure
	@git ls-files 'src/*.cpp' | grep -v '^src/backends/web/' | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet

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

test: test-asan fuzz-short test-web

# --- The browser build -------------------------------------------------------
# `make web` builds the page with Debian's emscripten (no SDL: its emscripten
# port downloads itself) into build-web/, what it ships into build-web/page/;
# `make play-web` serves that folder on this machine; `make test-web` plays it
# in Debian's chromium at a phone's size.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_ENV := NODE_PATH=/usr/share/nodejs
# Warnings stop our own builds of the page.
WEB_CMAKE_FLAGS ?= -DPAWFUSE_WERROR=ON

.PHONY: web play-web test-web

web:
	@bash scripts/install-web-deps.sh --build
	@$(WEB_ENV) cmake --preset web -B $(WEB_BUILD) $(WEB_CMAKE_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

play-web: web
	@echo "Pawfuse plays at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/page

test-web: web
	@bash scripts/install-web-deps.sh
	node tests/web/browser_test.mjs $(WEB_BUILD)
	node tests/web/tab_lock_test.mjs $(WEB_BUILD)
	node tests/web/update_race_test.mjs $(WEB_BUILD)
