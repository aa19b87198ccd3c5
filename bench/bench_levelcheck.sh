#!/usr/bin/env bash
# Times the level checker on every shipped level, search and headless replay together, on
# two cores (a CI machine's size): the checker runs in CTest, so this is CI time.
#   bench/bench_levelcheck.sh [extra levelcheck flags...]
# TARVELO_BENCH_BUILD names the build folder (default build/release, configured and built
# when not given). Goal: under 60 s.
#
# Latest figures, 40 levels, 2 cores of a 15-core x86-64 machine (taskset -c 0,1, --jobs 2):
#   release build:                                        18.1 s wall, 30 s CPU
#   dev build (debug; the search is built -O2 in every build):  35.7 s wall, 68 s CPU
#   asan build (AddressSanitizer and UBSan):                   179 s wall, 317 s CPU
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TARVELO_BENCH_BUILD:-$root/build/release}"
cd "$root"
if [[ -z "${TARVELO_BENCH_BUILD:-}" ]]; then
    cmake --preset release >/dev/null
fi
cmake --build "$build" --target levelcheck -j "$(nproc)" >/dev/null

pin=()
if command -v taskset >/dev/null && [[ "$(nproc)" -gt 2 ]]; then
    pin=(taskset -c 0,1)
fi
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); timed on 2"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
start=$(date +%s%N)
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "${pin[@]}" \
    "$build/tools/levelcheck/levelcheck" --jobs 2 "$@" >"$out"; then
    cat "$out"
    exit 1
fi
ms=$(( ($(date +%s%N) - start) / 1000000 ))
tail -2 "$out"
printf 'levelcheck, all levels, 2 cores: %d.%03d s wall\n' $((ms / 1000)) $((ms % 1000))
