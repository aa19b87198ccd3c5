#!/usr/bin/env bash
# The golden play-through: tests/scripts/level1.script and tests/golden/playthrough.script run
# as one headless script from a first start (seed 7, the shipped config, a fresh data folder).
# What print-settings printed and the SHA-256 of every screenshot must equal
# tests/golden/expected.txt; the run's files stay in <build>/golden/ to look at.
#   scripts/golden.sh [--rewrite] [TARVELO]    (default: build/dev/app/tarvelo)
# After an intended change to what the run shows or stores, --rewrite writes expected.txt
# from this run: look at the screenshots, then commit it with the change.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rewrite=0
if [[ "${1:-}" == --rewrite ]]; then
    rewrite=1
    shift
fi
program="$(realpath "${1:-$root/build/dev/app/tarvelo}")"
if [[ ! -x "$program" ]]; then
    echo "golden: no program at $program: build the tarvelo target first" >&2
    exit 2
fi
expected="$root/tests/golden/expected.txt"
work="$(realpath -m "$(dirname "$program")/../golden")"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
cat "$root/tests/scripts/level1.script" "$root/tests/golden/playthrough.script" >run.script
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" --headless --seed 7 \
    --data-dir data --config "$root/config/tarvelo.json" --script run.script >out.txt 2>err.txt; then
    echo "golden: the run failed; its log is in $work/err.txt:" >&2
    tail -n 20 err.txt >&2
    exit 1
fi
{
    echo "# print-settings, in the order printed"
    cat out.txt
    echo "# screenshots, SHA-256"
    sha256sum -- *.png
} >actual.txt

if ((rewrite)); then
    cp actual.txt "$expected"
    echo "golden: wrote tests/golden/expected.txt; the screenshots are in $work"
elif diff -u "$expected" actual.txt; then
    echo "golden: the play-through matches tests/golden/expected.txt"
else
    echo "golden: the play-through differs (screenshots in $work); after an intended change," \
        "rewrite it with scripts/golden.sh --rewrite" >&2
    exit 1
fi
