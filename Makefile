# Two entry points: `make run` builds and starts the program, `make test`
# builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them all. Both do their own set-up first. `make tsan` builds the packages
# without Qt with ThreadSanitizer and runs their tests. Each has a tree of its
# own; `make configure` and `make build` are the plain Debug tree of `make run`.
BUILD_DIR ?= build/debug
TEST_DIR ?= build/test
TSAN_DIR ?= build/tsan
BENCH_DIR ?= build/release
JOBS ?= $(shell nproc)
# Compiler cache entries name paths relative to the checkout, so every clone
# of the repository on a machine shares them.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
# The sanitized trees keep line tables for the reports' stacks, no more debug
# information (less to write and link), and build no benchmarks.
CHECKED_TREE = -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
	-DVELMO_BUILD_BENCH=OFF
export UBSAN_OPTIONS ?= print_stacktrace=1
export TSAN_OPTIONS ?= second_deadlock_stack=1

.PHONY: run test sanitize tsan bench setup configure build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velmo
	@$(BUILD_DIR)/apps/client/host/velmo $(ARGS)

test: setup
	@cmake -S . -B $(TEST_DIR) $(CHECKED_TREE) -DVELMO_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# The former name of `make test`'s sanitized run.
sanitize: test

tsan: setup
	@cmake -S . -B $(TSAN_DIR) $(CHECKED_TREE) -DVELMO_TSAN=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS)
	@cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/velmo_bench_*; do [ -x "$$b" ] && "$$b"; done
