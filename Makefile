# The two commands of the README, and a few conveniences.
JOBS ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: deps test test-asan build build-asan clean format

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default -j $(JOBS) --output-on-failure $(CTEST_ARGS)

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS) --output-on-failure $(CTEST_ARGS)

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
