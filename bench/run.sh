#!/usr/bin/env bash
# Builds the benchmarks in the release preset and runs every one of them, printing one
# table per program (means, medians and spread over the repetitions), then writes the
# run's figures into the tables of bench/README.md (bench/tables.py): machine, date and
# command, each program's medians, and the goals checked against them.
#   bench/run.sh [extra Google Benchmark flags...]
# TARVELO_BENCH_README=0 leaves the README as it is.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TARVELO_BENCH_BUILD:-$root/build/release}"
cd "$root"
if [[ -z "${TARVELO_BENCH_BUILD:-}" ]]; then
    cmake --preset release >/dev/null
fi
mapfile -t names < <(cd bench && ls bench_*.cpp | sed 's/\.cpp$//')
# The cores this run may use are those of its affinity mask (taskset), whatever the machine has.
cores="$(python3 -c 'import os; print(len(os.sched_getaffinity(0)))')"
cmake --build "$build" --target "${names[@]}" -j "$cores" >/dev/null 2>&1 || cmake --build "$build" --target "${names[@]}"

machine="$(getconf _NPROCESSORS_ONLN) cores ($cores of them for this run), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), \
$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo), load average \
$(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo "machine: $machine"
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT
for name in "${names[@]}"; do
    echo
    echo "== $name"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/bench/$name" \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" 2>&1 |
        grep -Ev '_(stddev|cv) ' || exit 1
done
# The window figures need a display: a virtual one where xvfb-run is there (unless a filter
# given to this script leaves them out).
window=1
for arg in "$@"; do
    [[ $arg == --benchmark_filter=* && $arg != --benchmark_filter=-* && $arg != *Window* ]] && window=0
done
if ((window)) && [[ " ${names[*]} " == *" bench_game "* ]] && command -v xvfb-run >/dev/null; then
    echo
    echo "== bench_game, in a window (xvfb-run, Mesa)"
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1080x1920x24' \
        "$build/bench/bench_game" "$@" --benchmark_filter=BM_WindowCpuShare \
        --benchmark_out="$results/bench_game-window.json" --benchmark_out_format=json 2>&1 |
        grep -Ev '_(stddev|cv) ' || exit 1
fi
if [[ "${TARVELO_BENCH_README:-1}" != 0 ]]; then
    command="bench/run.sh${*:+ $*}"
    [[ -n "${TARVELO_BENCH_BUILD:-}" ]] && command="TARVELO_BENCH_BUILD=${build#"$root"/} $command"
    python3 bench/tables.py bench/README.md "$results" "$machine" "$(date -u '+%Y-%m-%d %H:%M UTC')" \
        "$command"
    echo
    echo "bench/README.md: tables written from this run"
fi
