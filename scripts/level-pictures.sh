#!/usr/bin/env bash
# The pictures of a run of levels, remade with the levels: the curve (levelcheck --curve) and
# contact sheets of every level's start screen, fifty to a sheet, each start screen played
# headless from the menu's Play as a player meets it (a level's card, if any, tapped away).
#   scripts/level-pictures.sh [BUILD_DIR] [LEVELS_DIR]   (defaults: build/dev, content/levels)
# writes LEVELS_DIR/curve.png and LEVELS_DIR/sheets/start_AAA-BBB.png.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath "${1:-$root/build/dev}")"
levels="$(realpath "${2:-$root/content/levels}")"
jobs="${JOBS:-3}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# A folder with faults still gets its pictures: they are how the faults are looked at.
"$build/tools/levelcheck/levelcheck" --no-replay --jobs "$jobs" --curve "$levels/curve.png" \
    "$levels" >/dev/null || echo "level-pictures: levelcheck finds faults in $levels" >&2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 - "$root/config/tarvelo.json" "$levels" "$work/config.json" <<'PY'
import json, sys
config = json.load(open(sys.argv[1]))
config["LevelsDir"] = sys.argv[2]
json.dump(config, open(sys.argv[3], "w"))
PY
count=$(find "$levels" -maxdepth 1 -name 'level_*.json' | wc -l)
shoot() {
    local n=$1 dir="$work/$1"
    mkdir -p "$dir"
    # The card goes with a tap; a level without one ends its script at that tap.
    printf '%s\n' "expect-scene Splash" "wait 3.2" "expect-scene MainMenu" \
        "set-int LevelNumber $((n - 1))" "click PlayBTN" "wait 3.5" \
        "expect-scene Controller_Screw" "screenshot $dir/start.png" "click IntroCardBTN" \
        "wait 0.3" "screenshot $dir/start.png" >"$dir/run.script"
    "$build/app/tarvelo" --headless --seed 7 --data-dir "$dir/data" --config "$work/config.json" \
        --script "$dir/run.script" >/dev/null 2>&1 || true
}
export -f shoot
export work build
seq 1 "$count" | xargs -P "$jobs" -I{} bash -c 'shoot {}'
mkdir -p "$levels/sheets"
rm -f "$levels"/sheets/start_*.png
shots=()
for n in $(seq 1 "$count"); do shots+=("$work/$n/start.png"); done
"$build/tools/levelsheets/levelsheets" "$levels/sheets/start" 1 "${shots[@]}"
echo "level-pictures: $levels/curve.png and $(ls "$levels/sheets" | wc -l) sheets of $count levels"
