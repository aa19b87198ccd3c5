#!/usr/bin/env bash
# Sets up, checks the formatting, then for each preset (default: dev asan) configures,
# builds and runs every test through CTest. Exits non-zero if anything failed.
#   scripts/test.sh [preset...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
presets=("$@")
((${#presets[@]})) || presets=(dev asan)
jobs="${TARVELO_JOBS:-$(nproc)}" # a shared machine may ask for fewer

"$root/scripts/setup.sh"
cd "$root"

failed=()
# Every C++ source of the tree, whatever its folder; build trees and npm's folder are not ours.
mapfile -t sources < <(find . \( -path ./build -o -name node_modules \) -prune -o \
    \( -name '*.h' -o -name '*.cpp' \) -type f -print | sed 's|^\./||' | sort)
echo "test: clang-format check of ${#sources[@]} files"
if ! clang-format-16 --dry-run -Werror "${sources[@]}"; then
    failed+=("format")
fi

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
passed=0
failures=0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
for preset in "${presets[@]}"; do
    echo "test: preset $preset"
    start=$SECONDS
    if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" -j "$jobs"; then
        failed+=("$preset build")
        continue
    fi
    echo "test: $preset built in $((SECONDS - start)) s"
    start=$SECONDS
    if ! ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"; then
        failed+=("$preset tests")
    fi
    echo "test: $preset tests ran in $((SECONDS - start)) s"
    # "100% tests passed, 0 tests failed out of 57"
    summary="$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)"
    if [[ -n "$summary" ]]; then
        read -r bad _ _ _ _ total <<<"$summary"
        passed=$((passed + total - bad))
        failures=$((failures + bad))
    else
        failed+=("$preset ran no test")
    fi
done

((${#failed[@]} == 0)) || echo "test: FAILED: ${failed[*]}" >&2
echo "ctest: $passed passed, $failures failed"
((${#failed[@]} == 0))
