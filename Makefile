# The two entry points of the README: `make run` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# How long each fuzz harness runs in `make test`: eleven harnesses at 20 s
# each, JOBS at once, take about what seven at 30 s took.
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)
# Tests run two to a processor: most of a test's time is spent waiting on an
# instrument's replies, a timer or a window, and on two processors one test
# each left them idle two thirds of the release run and half the sanitizer
# run. Every wait in the suite is for a condition, with a guard far beyond
# what a busy machine needs.
TEST_JOBS ?= $(shell echo $$(( 2 * $(JOBS) )))
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

# What the sanitizers do when they find something: stop the test with its
# report. The suppressions files name the outside libraries whose own leaks
# and string reads are not ours to fix (each with its note).
SANITIZER_ENV = ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$(CURDIR)/scripts/sanitizer/asan.supp \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: deps configure build build-sanitize build-fuzz run test test-release test-sanitize test-fuzz bench clean

deps:
	scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

$(SANITIZE_BUILD)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALIS_SANITIZE=ON

$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALIS_FUZZ=ON

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/orvalis32

# The whole suite on the release build, then again under the sanitizers,
# then every reader of outside bytes under the fuzzer.
test: test-release test-sanitize test-fuzz

test-release: build
	cd $(BUILD) && $(CTEST)

# The whole suite again on a second build made with the address and
# undefined-behaviour sanitizers.
build-sanitize: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test-sanitize: build-sanitize
	cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) $(CTEST)

# Each reader of outside bytes fuzzed for FUZZ_SECONDS (clang's libFuzzer
# with the sanitizers); a crash, leak, hang or sanitizer report fails it.
build-fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

test-fuzz: build-fuzz
	tests/fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

# The benchmarks are not part of the build the tests need; they are built here.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
