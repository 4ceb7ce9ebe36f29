# The two commands a person needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
DATA_DIR ?=
# Seconds each fuzz target runs: short within `make test`, long in `make fuzz`.
FUZZ_SECONDS ?= 300
TEST_FUZZ_SECONDS ?= 5
GAME := build/release/app/dropmerge

.PHONY: deps play test bench fuzz fuzz-build soak release asan clean

deps:
	@bash scripts/deps.sh

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

play: release
	@bash scripts/play.sh $(GAME) $(if $(DATA_DIR),--data-dir $(DATA_DIR))

test: asan fuzz-build
	ctest --preset asan -j $(JOBS)
	FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) bash scripts/fuzz.sh build/fuzz/fuzz

bench: release
	@bash scripts/bench.sh build/release/bench

fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh build/fuzz/fuzz

soak: release
	@bash scripts/soak.sh $(GAME)

clean:
	rm -rf build
