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
# information, compressed (less to write, link and keep on disk), and build no
# benchmarks.
CHECKED_TREE = -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -gz" "-DCMAKE_C_FLAGS_DEBUG=-g1 -gz" \
	-DVELMO_BUILD_BENCH=OFF
export UBSAN_OPTIONS ?= print_stacktrace=1
export TSAN_OPTIONS ?= second_deadlock_stack=1

.PHONY: run test sanitize tsan bench setup configure build backend

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The local backend service the debug build talks to (see
# apps/client/core/CMakeLists.txt, VELMO_LOCAL_BACKEND_PORT).
BACKEND_PORT ?= 54321

# Starts the local backend in the background unless something already answers
# on its port, runs the app, and stops the service it started when the app exits.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velmo velmo-local-backend
	@scripts/run-with-backend $(BUILD_DIR) $(BACKEND_PORT) $(ARGS)

# The local backend in the foreground (Control+C stops it).
backend: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velmo-local-backend
	@$(BUILD_DIR)/local_backend/velmo-local-backend --port $(BACKEND_PORT) $(ARGS)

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
