#!/usr/bin/env bash
# The golden play-through: tests/scripts/level1.script and tests/golden/playthrough.script run
# as one headless script from a first start (seed 7, the shipped config, a fresh data folder).
# What print-settings printed, and the names of the screenshots taken, must equal
# tests/golden/expected.txt exactly; each screenshot must match its picture in
# tests/golden/pictures/ within the tolerance of tests/golden/PictureCompare.h (one that a
# font, FreeType or SDL patch release stays inside), or a picture of the difference is
# written beside it (NAME-diff.png, the differing pixels in red).
#   scripts/golden.sh [--rewrite] [TARVELO [COMPARE]]
# (defaults: build/dev/app/tarvelo, and the golden-picture-compare of the same build). The
# run's files stay in <build>/golden/ to look at; the script removes that folder only when
# it made it. After an intended change to what the run shows or stores, --rewrite writes
# expected.txt and the pictures from this run: look at them, then commit them with the change.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rewrite=0
if [[ "${1:-}" == --rewrite ]]; then
    rewrite=1
    shift
fi
program="$(realpath "${1:-$root/build/dev/app/tarvelo}")"
compare="$(realpath -m "${2:-$(dirname "$program")/../tests/golden-picture-compare}")"
for tool in "$program" "$compare"; do
    if [[ ! -x "$tool" ]]; then
        echo "golden: no program at $tool: build the tarvelo and golden-picture-compare targets" >&2
        exit 2
    fi
done
# TARVELO_GOLDEN_DIR: another folder of expectations (the script's own tests use one).
golden="${TARVELO_GOLDEN_DIR:-$root/tests/golden}"
expected="$golden/expected.txt"
pictures="$golden/pictures"
work="$(realpath -m "$(dirname "$program")/../golden")"
mark=".made-by-golden.sh"
# A folder of an earlier run from before the mark holds its run.script and actual.txt.
if [[ -e "$work" && ! -e "$work/$mark" && ! (-f "$work/run.script" && -f "$work/actual.txt") ]]; then
    echo "golden: $work is not a folder this script made; it leaves it alone" >&2
    exit 2
fi
rm -rf "$work"
mkdir -p "$work"
touch "$work/$mark"
cd "$work"
cat "$root/tests/scripts/level1.script" "$root/tests/golden/playthrough.script" >run.script
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" --headless --seed 7 \
    --data-dir data --config "$root/config/tarvelo.json" --script run.script >out.txt 2>err.txt; then
    echo "golden: the run failed; its log is in $work/err.txt:" >&2
    tail -n 20 err.txt >&2
    exit 1
fi
shopt -s nullglob
shots=(*.png)
{
    echo "# print-settings, in the order printed"
    cat out.txt
    echo "# screenshots"
    printf '%s\n' "${shots[@]}"
} >actual.txt

if ((rewrite)); then
    cp actual.txt "$expected"
    rm -rf "$pictures"
    mkdir -p "$pictures"
    cp -- "${shots[@]}" "$pictures/"
    echo "golden: wrote tests/golden/expected.txt and tests/golden/pictures/ from $work"
    exit 0
fi
failed=0
if ! diff -u "$expected" actual.txt; then
    echo "golden: the settings printed or the screenshots taken differ" >&2
    failed=1
fi
for shot in "${shots[@]}"; do
    [[ -e "$pictures/$shot" ]] || continue # named in the difference above
    status=0
    "$compare" "$pictures/$shot" "$shot" "${shot%.png}-diff.png" || status=$?
    ((status == 0)) || failed=1
done
if ((failed)); then
    echo "golden: the play-through differs (its files are in $work); after an intended" \
        "change, rewrite it with scripts/golden.sh --rewrite" >&2
    exit 1
fi
echo "golden: the play-through matches tests/golden/"
