# The commands the README shows. Each one first makes sure the Debian
# packages are present, then works in build/ (release) or build-asan/.
.PHONY: all deps build test test-asan bench run fuzz clean

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

all: build

deps:
	@scripts/install-deps

build/build.ninja: | deps
	cmake --preset release

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: build
	@set -e; for b in build/bench/mk52_bench_*; do echo "== $$b"; $$b; done

run: build
	./build/mk52

fuzz: deps
	cmake --preset fuzz
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_SECONDS)

clean:
	rm -rf build build-debug build-asan build-fuzz
