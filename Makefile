# The two commands a newcomer needs:
#   make play   installs the missing build and run packages, builds the game and the maker's
#               servers, and opens the game in a window
#   make test   installs the missing build, run and test packages, builds, and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# WERROR=ON makes warnings in our own code fail the build (CI sets it).
WERROR ?= OFF

.PHONY: play test test-sanitize configure build deps deps-test deps-play deb bench bench-compare bench-report fuzz clean web test-web

# Every kind of package: building, running, testing, packaging and the content tools.
deps:
	bash scripts/install-deps

# What building, running and testing need (scripts/deps/*.txt, by kind).
deps-test:
	bash scripts/install-deps build run test

deps-play:
	bash scripts/install-deps build run

configure: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNONOGRAM_WERROR=$(WERROR) \
	  -DNONOGRAM_BUILD_TESTS=ON -DNONOGRAM_BUILD_TOOLS=ON -DNONOGRAM_BENCH=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the window needs: the packages to build and run, the game and the maker's servers.
# A fresh build folder is configured without the tests, tools and benchmarks (their packages
# may be missing); one that `make test` configured keeps them.
play: deps-play
	@if [ -f $(BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNONOGRAM_WERROR=$(WERROR); \
	else \
	  cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNONOGRAM_WERROR=$(WERROR) \
	    -DNONOGRAM_BUILD_TESTS=OFF -DNONOGRAM_BUILD_TOOLS=OFF -DNONOGRAM_BENCH=OFF; \
	fi
	cmake --build $(BUILD) -j $(JOBS) --target nonogram nonogram-backend
	bash scripts/play $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The same tests under the address and undefined-behaviour sanitizers (no benchmarks). Left
# to `make test`: the window test (under a virtual X display the system's GL and D-Bus
# libraries leak at exit, which is theirs to mend, not ours), the kill loops (they prove
# durability, not memory safety, and fifty instrumented start-ups cost minutes), the
# puzzle-pack checks (an offline tool over the whole pack, ten times slower instrumented), the
# packaging test (install rules and package metadata, the same in either build), the phone's
# browser test (the wasm is built by Emscripten, not instrumented here) and the two
# tables of every screen at every window shape (layout checks; six minutes each instrumented,
# while the zoomed 15x15 board and the tap beside the board's area run here too).
SANITIZE_CTEST_ARGS ?= -E "^(Window|KillLoop|AimedKills|BrokenPack|PuzzlepackCheck|Installed|WebPhone)\\.|^WindowShapes\\.EveryScreen"
test-sanitize: deps-test
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DNONOGRAM_SANITIZE=ON -DNONOGRAM_BENCH=OFF -DNONOGRAM_WERROR=$(WERROR)
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS) --timeout 600 $(SANITIZE_CTEST_ARGS)

# Every fuzz target under libFuzzer (clang; the libraries are instrumented too) for
# FUZZ_SECONDS each, all at once; prints each target's coverage, fails on a crash.
FUZZ_SECONDS ?= 300
fuzz: deps-test
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang with libFuzzer (Debian: clang libclang-rt-14-dev)"; exit 1; }
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNONOGRAM_LIBFUZZER=ON -DNONOGRAM_BENCH=OFF
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_targets
	bash scripts/fuzz $(BUILD)-fuzz $(FUZZ_SECONDS)

# The Debian packages (nonogram and nonogram-data) in build-deb/, built with only what a
# player runs.
deb:
	bash scripts/install-deps build run package
	cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DNONOGRAM_BUILD_TESTS=OFF -DNONOGRAM_BUILD_TOOLS=OFF -DNONOGRAM_BENCH=OFF -DNONOGRAM_WERROR=$(WERROR)
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -G DEB

# The game for a phone's browser in build-web/ (the page, the wasm, the packed assets, the
# manifest and the service worker for offline play); the maker's nginx serves it (docs/web.md).
web:
	bash scripts/install-deps web
	JOBS=$(JOBS) WERROR=$(WERROR) bash scripts/build-web build-web

# The browser build's tests: its plain C++ parts natively, then the page in the system's
# Chromium at a phone's size by touch, served by the maker's nginx (builds the wasm itself).
test-web: deps-test
	bash scripts/install-deps web
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNONOGRAM_WERROR=$(WERROR) -DNONOGRAM_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target test_web
	cd $(BUILD) && ctest --output-on-failure -L web --timeout 1500

bench: build
	$(BUILD)/bench/nonogram_bench

# The game beside Debian's Pattern and the minimal SDL2 floor, under a virtual display of its
# own, in random order: prints the side-by-side table of docs/performance.md (three minutes
# with ROUNDS=3).
ROUNDS ?= 3
bench-compare: configure
	bash scripts/install-deps bench
	cmake --build $(BUILD) -j $(JOBS) --target nonogram sdl_floor bench_compare
	$(BUILD)/bench/bench_compare --game $(BUILD)/apps/nonogram/nonogram --assets assets \
	  --floor $(BUILD)/bench/sdl_floor --rounds $(ROUNDS) --label "$$(git rev-parse --short HEAD 2>/dev/null), $(CMAKE_FLAGS)"

# Every benchmark, and the side-by-side table when Pattern is installed, as ONE Markdown table
# under a line stating the machine and its load: what docs/performance.md shows. A few
# minutes; installs nothing beyond what `make build` does. For figures that compare with that
# page, a Release build: make bench-report CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Release
bench-report: build
	ROUNDS=$(ROUNDS) bash scripts/bench-report $(BUILD)

clean:
	rm -rf $(BUILD)
