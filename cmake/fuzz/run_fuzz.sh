#!/usr/bin/env bash
# run_fuzz.sh <clang++> <project dir> <build dir> <target> <seconds> <seed corpus> [dictionary]
# Builds one fuzz target of a sanitized project with the given clang and fuzzes
# it for the given time from the seed corpus. Any crash, sanitizer finding or
# failed check fails the run.
set -euo pipefail
compiler="$1" project="$2" tree="$3" target="$4" seconds="$5" seeds="$6" dictionary="${7:-}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$tree"
if ! { cmake -S "$project" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" \
         -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" &&
       cmake --build "$tree" -j 4 --target "$target"; } >"$tree/build.log" 2>&1; then
  tail -n 40 "$tree/build.log"
  exit 1
fi
corpus="$tree/corpus-$target"
mkdir -p "$corpus"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1)
[ -n "$dictionary" ] && options+=(-dict="$dictionary")
"$tree/$target" "${options[@]}" "$corpus" "$seeds" 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
