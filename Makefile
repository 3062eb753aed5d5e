# The commands the README shows. Each one first makes sure the Debian
# packages it needs are present (scripts/install-deps GROUP), then works in
# build/ (release), build-asan/ or build-fuzz/.
#
# build/ is first configured with the tests and benchmarks off, so `make run`
# needs only the compiler, ncurses and ALSA; `make test` and `make bench`
# switch their part on in that same build directory.
.PHONY: all deps build test test-asan bench run fuzz web web-engine-tests web-test-deps lint package clean

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

# Configures build/ with the options given; a new build directory starts
# with the tests and benchmarks off.
configure = if [ -f build/CMakeCache.txt ]; then cmake --preset release $(1); \
  else cmake --preset release -DMK52_TESTS=OFF -DMK52_BENCH=OFF $(1); fi

all: build

# Everything every make target may need.
deps:
	@scripts/install-deps

build/CMakeCache.txt:
	@scripts/install-deps run
	@$(call configure,)

# Whatever build/ is configured for (at first just the program).
build: build/CMakeCache.txt
	@scripts/install-deps run
	cmake --build build -j $(JOBS)

# Both programs, so that the README's `cmake --install build` finds them;
# ARGS go to mk52 (`make run ARGS=QUAD.MKC`).
ARGS ?=
run: build/CMakeCache.txt
	@scripts/install-deps run
	cmake --build build -j $(JOBS) --target mk52 mk52-prog mk52_examples
	./build/mk52 $(ARGS)

test: web web-test-deps web-engine-tests
	@scripts/install-deps test package
	@$(call configure,-DMK52_TESTS=ON)
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The web page, build-web/mk52.html. Emscripten's optimiser finds its acorn
# through NODE_PATH.
web:
	@scripts/install-deps web
	cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build build-web -j $(JOBS)

# The engine's tests built as the page builds the engine, for Node:
# build-web-tests/mk52_engine_tests_node.js, which `make test` runs.
web-engine-tests:
	@scripts/install-deps web test
	cmake --preset web-engine-tests
	NODE_PATH=/usr/share/nodejs cmake --build build-web-tests -j $(JOBS)

# The browser tests' driver, exactly as the lock file pins it.
web-test-deps: tests/web/node_modules/.package-lock.json
tests/web/node_modules/.package-lock.json: tests/web/package-lock.json tests/web/package.json
	@scripts/install-deps web
	cd tests/web && npm ci --no-audit --no-fund
	@touch $@

test-asan:
	@scripts/install-deps test
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: web web-test-deps
	@scripts/install-deps bench
	@$(call configure,-DMK52_BENCH=ON)
	cmake --build build -j $(JOBS) --target mk52_benches
	@set -e; for b in build/bench/mk52_bench_*; do echo "== $$b"; $$b; done
	@echo "== the engine in the web page (headless Chromium) against this build"
	node tests/web/bench.js build/bench/mk52_bench_steps_native

# The Debian package, build/mk52_<version>_<arch>.deb, checked by lintian.
# It takes the web page along when build-web/mk52.html has been built first.
package: build/CMakeCache.txt
	@scripts/install-deps package
	@$(call configure,)
	cmake --build build -j $(JOBS) --target mk52 mk52-prog mk52_examples
	rm -f build/mk52_*.deb
	cd build && cpack -G DEB
	lintian --fail-on error build/mk52_*.deb

# The habits checked: includes only down the layers, every C++ file as
# clang-format makes it, no clang-tidy finding. All three run, so one
# failure does not hide the others. clang-tidy reads build-lint/,
# configured (not built) with the tests and benchmarks on, so that build/
# keeps what it was configured for.
lint:
	@scripts/install-deps lint test bench
	cmake --preset release -B build-lint -DMK52_TESTS=ON -DMK52_BENCH=ON -DMK52_WEB_TESTS=OFF >/dev/null
	@status=0; \
	  scripts/check-layers || status=1; \
	  scripts/check-format || status=1; \
	  BUILD_DIR=build-lint scripts/check-tidy || status=1; \
	  exit $$status

fuzz:
	@scripts/install-deps fuzz
	cmake --preset fuzz
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_SECONDS)

clean:
	rm -rf build build-debug build-asan build-fuzz build-web build-web-tests build-lint tests/web/node_modules
