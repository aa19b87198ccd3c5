#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/fuzz_*.cpp) in build/fuzz and runs each for
# SECONDS, starting from its seed corpus in tests/fuzz/<name>/. Exits non-zero as soon as a
# target fails to build or finds a crash; the input that did it is kept in
# build/fuzz/artifacts/<name>/.
#   tools/fuzz.sh SECONDS [name...]
set -euo pipefail

seconds="${1:?usage: tools/fuzz.sh SECONDS [name...]}"
shift
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Run alone on a fresh machine it needs the same packages as the tests.
"$root/scripts/setup.sh"
build="${TARVELO_FUZZ_BUILD:-$root/build/fuzz}"
jobs="${TARVELO_JOBS:-$(nproc)}" # nproc counts the cores this run may use

mapfile -t names < <(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
if (($#)); then
    names=("${@/#/fuzz_}")
fi

# The libraries get coverage instrumentation too, so the fuzzer sees inside the parsers.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DTARVELO_SANITIZE=ON -DTARVELO_FUZZ=ON \
    -DTARVELO_WERROR=ON >/dev/null
cmake --build "$build" --target "${names[@]}" -j "$jobs"

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for name in "${names[@]}"; do
    seeds="$root/tests/fuzz/${name#fuzz_}"
    corpus="$build/corpus/${name#fuzz_}"
    artifacts="$build/artifacts/${name#fuzz_}"
    mkdir -p "$corpus" "$artifacts"
    echo "fuzz: $name for $seconds s"
    # New inputs go to the scratch corpus; the seeds in the tree stay as committed.
    if ! "$build/tests/fuzz/$name" "$corpus" "$seeds" -max_total_time="$seconds" \
        -dict="$root/tests/fuzz/json.dict" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 >"$build/$name.log" 2>&1; then
        tail -n 60 "$build/$name.log" >&2
        echo "fuzz: $name FAILED; the input is in $artifacts" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^Done ' "$build/$name.log" || true
done
echo "fuzz: every target (${#names[@]}) ran ${seconds} s without a crash"
