# The two commands a person needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
DATA_DIR ?=
GAME := build/release/app/dropmerge

.PHONY: deps play test soak bench fuzz release asan package clean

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

# Long runs kept out of `make test`: a 300-drop bot game in a window with its sound recorded and
# checked (no sample at full scale, every merge heard).
soak: asan
	DM_SOAK_DROPS=300 ctest --preset asan -R Soak --timeout 1800 --verbose

# A .deb of the release build in build/package/ (sudo apt install ./build/package/dropmerge_*.deb).
package: release
	cd build/release && cpack -G DEB -B $(CURDIR)/build/package

bench: release
	@bash scripts/bench.sh build/release/bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@bash scripts/fuzz.sh build/fuzz/fuzz

clean:
	rm -rf build
