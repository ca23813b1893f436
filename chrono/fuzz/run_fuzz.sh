#!/usr/bin/env bash
# run_fuzz.sh <clang++> <build dir> <seconds>: builds the fuzz target with
# sanitizers and fuzzes the date parser for the given time from the corpus.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
compiler="$1" tree="$2" seconds="$3"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here/project" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" >/dev/null
cmake --build "$tree" -j 4 >/dev/null
corpus="$tree/corpus"
mkdir -p "$corpus"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$tree/chrono_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$here/chrono.dict" -print_final_stats=1 "$corpus" "$here/corpus" 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
