# The two commands a person needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
DATA_DIR ?=
# Seconds each fuzz target runs: short within `make test`, long in `make fuzz`.
FUZZ_SECONDS ?= 300
TEST_FUZZ_SECONDS ?= 5
GAME := build/release/app/dropmerge

.PHONY: deps play test soak bench fuzz fuzz-build release asan tsan debug package clean

deps:
	@bash scripts/deps.sh

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

# The suites whose frames hand work to the frame worker (the engine core's and the game's play), under
# ThreadSanitizer: a data race fails them.
tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target test_engine_core test_play

play: release
	@bash scripts/play.sh $(GAME) $(if $(DATA_DIR),--data-dir $(DATA_DIR))

# The ThreadSanitizer run takes only the suites built there (gtest names), without address
# randomisation, as ThreadSanitizer's memory map wants.
test: asan tsan fuzz-build
	ctest --preset asan -j $(JOBS)
	setarch $(shell uname -m) -R ctest --preset tsan -j $(JOBS) -R '^[A-Za-z0-9]+\.'
	FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) bash scripts/fuzz.sh build/fuzz/fuzz

# Long runs kept out of `make test`: a 300-drop bot game in a window with its sound recorded and
# checked (no sample at full scale, every merge heard), a 10,000-drop headless game whose end state is
# checked and restored (scripts/soak.sh), and saving: power cuts over many save sequences and 1000
# kill trials.
soak: asan release
	DM_SOAK_DROPS=300 ctest --preset asan -R Soak --timeout 1800 --verbose
	@bash scripts/soak.sh $(GAME)
	@bash scripts/soak-saves.sh build/asan $(GAME)

# A .deb of the release build in build/package/ (sudo apt install ./build/package/dropmerge_*.deb).
package: release
	cd build/release && cpack -G DEB -B $(CURDIR)/build/package

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@bash scripts/bench.sh build/bench/bench

fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh build/fuzz/fuzz

clean:
	rm -rf build
