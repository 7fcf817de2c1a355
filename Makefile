# The two commands of the README, and a few conveniences.
JOBS ?= $(shell nproc)
# One test more than the cores: a test often waits (on a time-out it checks, a
# mail server or X server starting), and on two cores the tests then left a
# sixth of the processor idle.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))
# Let ccache share results between checkouts in different folders (CI clones).
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
CTEST_ARGS ?=

FUZZ_SECONDS ?= 60
# An input that takes longer than this is a finding: outside files must never
# hold a parser (a PDF that keeps poppler recovering for minutes did).
FUZZ_TIMEOUT ?= 10

.PHONY: deps run test test-asan build build-asan bench fuzz clean format

deps:
	scripts/install-deps

# Builds the program (installing what is missing first) and starts it.
run: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target rizozazez
	build/default/app/rizozazez-zudur

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default -j $(TEST_JOBS) --output-on-failure $(CTEST_ARGS)

# The benchmarks under bench/, built but not run.
bench: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target benchmarks

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(TEST_JOBS) --output-on-failure $(CTEST_ARGS)

# Runs every fuzz target for FUZZ_SECONDS; a crash, a leak, an input that takes
# longer than FUZZ_TIMEOUT seconds or memory beyond libFuzzer's limit leaves its
# input in build/fuzz/findings, and the findings are listed at the end.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(notdir $(basename $(wildcard tests/fuzz/*_fuzz.cpp)))
	mkdir -p build/fuzz/findings
	set -e; for target in build/fuzz/tests/fuzz/*_fuzz; do \
	  name=$$(basename $$target); mkdir -p build/fuzz/corpus/$$name; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  seeds=tests/fuzz/seeds/$$name; [ -d $$seeds ] || seeds=; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) \
	    -artifact_prefix=build/fuzz/findings/$$name- \
	    build/fuzz/corpus/$$name $$seeds 2>&1 | tail -3; \
	done
	@if [ -n "$$(ls -A build/fuzz/findings)" ]; then echo "findings:"; ls -l build/fuzz/findings; fi

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
