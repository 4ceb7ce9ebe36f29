# The two commands a person needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
DATA_DIR ?=
GAME := build/release/app/dropmerge

.PHONY: deps play test bench fuzz release asan debug clean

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

play: release
	@bash scripts/play.sh $(GAME) $(if $(DATA_DIR),--data-dir $(DATA_DIR))

test: asan
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@bash scripts/bench.sh build/bench/bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@bash scripts/fuzz.sh build/fuzz/fuzz

clean:
	rm -rf build
