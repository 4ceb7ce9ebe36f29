# The two commands a person needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
DATA_DIR ?=
GAME := build/release/app/dropmerge

.PHONY: deps play test soak bench fuzz release asan clean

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

test: asan
	ctest --preset asan -j $(JOBS)

# The long runs. Saving: power cuts over many save sequences, 1000 kill trials.
soak: asan release
	@bash scripts/soak-saves.sh build/asan $(GAME)

bench: release
	@bash scripts/bench.sh build/release/bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@bash scripts/fuzz.sh build/fuzz/fuzz

clean:
	rm -rf build
