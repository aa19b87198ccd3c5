#!/usr/bin/env bash
# Plays the same headless run with two builds of tarvelo and compares every screenshot
# pixel for pixel: the splash while its bar fills, the menu, the first level's tutorial,
# the level with its timer running down (a shot every 0.1 s), the pause panel and the
# loading overlay. Exits 1 and names the shots that differ.
#   scripts/screens-match.sh OLD_TARVELO NEW_TARVELO [folder for the shots]
set -euo pipefail

old="$1"
new="$2"
out="${3:-$(mktemp -d)}"
mkdir -p "$out"

script() { # $1: where the shots go
    local d="$1"
    echo "wait 0.1"
    for i in $(seq 1 10); do echo "screenshot $d/splash-$i.png"; echo "wait 0.3"; done
    echo "wait 1.5"
    echo "expect-scene MainMenu"
    echo "screenshot $d/menu-1.png"
    echo "wait 1"
    echo "screenshot $d/menu-2.png"
    echo "click PlayBTN"
    echo "wait 1"
    echo "screenshot $d/loading.png"
    echo "wait 3"
    echo "expect-scene Controller_Screw"
    echo "screenshot $d/tutorial.png"
    echo "click TutorialGotItBTN"
    for i in $(seq -w 1 60); do echo "wait 0.1"; echo "screenshot $d/level-$i.png"; done
    echo "click PauseBTN"
    echo "wait 0.5"
    echo "screenshot $d/pause.png"
}

for which in old new; do
    bin="$old"
    [[ $which == new ]] && bin="$new"
    rm -rf "$out/$which" "$out/$which-data"
    mkdir -p "$out/$which"
    script "$out/$which" >"$out/$which.script"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --headless --seed 1 \
        --data-dir "$out/$which-data" --script "$out/$which.script" 2>"$out/$which.log"
done

differ=0
count=0
for shot in "$out"/old/*.png; do
    name="$(basename "$shot")"
    count=$((count + 1))
    # One encoder on both sides: equal pixels give equal files.
    if ! cmp -s "$shot" "$out/new/$name"; then
        echo "differs: $name"
        differ=$((differ + 1))
    fi
done
echo "screens-match: $count shots, $differ differ (in $out)"
((differ == 0))
