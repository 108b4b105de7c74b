# The two commands a newcomer needs:
#   make play   installs what is missing, builds, and opens the game in a window
#   make test   installs what is missing, builds, and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# WERROR=ON makes warnings in our own code fail the build (CI sets it).
WERROR ?= OFF

.PHONY: play test test-sanitize configure build deps deb bench bench-compare fuzz clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNONOGRAM_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the window needs: the game and the maker's servers, not the tests and tools.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target nonogram nonogram-backend
	bash scripts/play $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The same tests under the address and undefined-behaviour sanitizers (no benchmarks). Left
# to `make test`: the window test (under a virtual X display the system's GL and D-Bus
# libraries leak at exit, which is theirs to mend, not ours), the kill loop (it proves
# durability, not memory safety, and fifty instrumented start-ups cost minutes) and the
# puzzle-pack checks (an offline tool over the whole pack, ten times slower instrumented).
SANITIZE_CTEST_ARGS ?= -E "^(Window|KillLoop|BrokenPack|PuzzlepackCheck)\\."
test-sanitize: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DNONOGRAM_SANITIZE=ON -DNONOGRAM_BENCH=OFF -DNONOGRAM_WERROR=$(WERROR)
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS) --timeout 600 $(SANITIZE_CTEST_ARGS)

# Every fuzz target under libFuzzer (clang; the libraries are instrumented too) for
# FUZZ_SECONDS each, all at once; prints each target's coverage, fails on a crash.
FUZZ_SECONDS ?= 300
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang with libFuzzer (Debian: clang libclang-rt-14-dev)"; exit 1; }
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNONOGRAM_LIBFUZZER=ON -DNONOGRAM_BENCH=OFF
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_targets
	bash scripts/fuzz $(BUILD)-fuzz $(FUZZ_SECONDS)

# The Debian packages (nonogram and nonogram-data) in build-deb/, built with only what a
# player runs.
deb: deps
	cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DNONOGRAM_BUILD_TESTS=OFF -DNONOGRAM_BUILD_TOOLS=OFF -DNONOGRAM_BENCH=OFF -DNONOGRAM_WERROR=$(WERROR)
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -G DEB

bench: build
	$(BUILD)/bench/nonogram_bench

# The game beside Debian's Pattern and the minimal SDL2 floor, under a virtual display of its
# own, in random order: prints the README's "Side by side" table (three minutes with ROUNDS=3).
ROUNDS ?= 3
bench-compare: configure
	cmake --build $(BUILD) -j $(JOBS) --target nonogram sdl_floor bench_compare
	$(BUILD)/bench/bench_compare --game $(BUILD)/apps/nonogram/nonogram --assets assets \
	  --floor $(BUILD)/bench/sdl_floor --rounds $(ROUNDS) --label "$$(git rev-parse --short HEAD 2>/dev/null), $(CMAKE_FLAGS)"

clean:
	rm -rf $(BUILD)
