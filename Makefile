# Two entry points: `make run` builds and starts the program, `make test`
# builds everything and runs every test. Both do their own set-up first.
BUILD_DIR ?= build/debug
BENCH_DIR ?= build/release
JOBS ?= $(shell nproc)
# Compiler cache entries name paths relative to the checkout, so every clone
# of the repository on a machine shares them.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: run test bench setup configure build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/apps/client/host/velmo $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/velmo_bench_*; do [ -x "$$b" ] && "$$b"; done
