# The two commands: `make run` starts Orvel, `make test` runs the whole suite.
# Both install missing Debian packages first (scripts/install-deps).
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-whole sanitize test-sanitize fuzz bench package format clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

run: build
	./build/src/app/orvel

test: build
	ctest --preset default -j $(JOBS)

# Each test binary run whole, as a developer runs it, so that no case depends
# on having a process of its own (CTest runs every case alone).
test-whole: build
	@find build/tests -type f -executable -name '*_tests' -print0 | sort -z | \
		xargs -0 -n 1 -P $(JOBS) sh -c '"$$0" --gtest_brief=1 >"$$0.whole.log" 2>&1 || { cat "$$0.whole.log"; echo "FAILED: $$0"; exit 255; }'

test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# One bounded libFuzzer run of the entry text format; new inputs go to build-fuzz/corpus.
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target entrytext_fuzzer -j $(JOBS)
	@mkdir -p build-fuzz/corpus
	./build-fuzz/tests/entrytext/fuzz/entrytext_fuzzer -max_total_time=60 -print_final_stats=1 \
		build-fuzz/corpus tests/entrytext/fuzz/corpus

# A Debian package of the program, its modules, launcher, icons and metainfo.
package: build
	@cd build && cpack

bench: configure
	@cmake --build --preset default --target bench -j $(JOBS)

format:
	@find src tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-sanitize build-fuzz
