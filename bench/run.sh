#!/usr/bin/env bash
# Builds the benchmarks in the release preset and runs every one of them, printing one
# table per program (means, medians and spread over the repetitions).
#   bench/run.sh [extra Google Benchmark flags...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TARVELO_BENCH_BUILD:-$root/build/release}"
cd "$root"
if [[ -z "${TARVELO_BENCH_BUILD:-}" ]]; then
    cmake --preset release >/dev/null
fi
mapfile -t names < <(cd bench && ls bench_*.cpp | sed 's/\.cpp$//')
cmake --build "$build" --target "${names[@]}" -j "$(nproc)" >/dev/null 2>&1 || cmake --build "$build" --target "${names[@]}"

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
for name in "${names[@]}"; do
    echo
    echo "== $name"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/bench/$name" \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@" 2>&1 |
        grep -Ev '_(stddev|cv) ' || exit 1
done
