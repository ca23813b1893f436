# Two entry points: `make run` builds and starts the program, `make test`
# builds everything and runs every test. Both do their own set-up first.
# `make sanitize` runs every test again in a tree built with AddressSanitizer
# and UndefinedBehaviorSanitizer.
BUILD_DIR ?= build/debug
BENCH_DIR ?= build/release
SANITIZE_DIR ?= build/sanitize
JOBS ?= $(shell nproc)
# Compiler cache entries name paths relative to the checkout, so every clone
# of the repository on a machine shares them.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: run test sanitize bench setup configure build backend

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
run: build
	@scripts/run-with-backend $(BUILD_DIR) $(BACKEND_PORT) $(ARGS)

# The local backend in the foreground (Control+C stops it).
backend: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velmo-local-backend
	@$(BUILD_DIR)/local_backend/velmo-local-backend --port $(BACKEND_PORT) $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

sanitize: setup
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMO_SANITIZE=ON -DVELMO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@# chrono_fuzz builds its own sanitized tree: once, in `make test`, is enough.
	@cd $(SANITIZE_DIR) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -E '^chrono_fuzz$$'

bench: setup
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/velmo_bench_*; do [ -x "$$b" ] && "$$b"; done
