#!/usr/bin/env bash
# Sets up, builds and starts the game.
#   scripts/play.sh [play|release|dev] [tarvelo options...]
# "play" (the default) builds the game alone, without the tests and tools.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset=play
if [[ $# -gt 0 && "$1" != -* ]]; then
    preset="$1"
    shift
fi
case "$preset" in
    play | release | dev) ;;
    *) echo "play: the preset is play, release or dev, not \"$preset\"" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target tarvelo -j "$(nproc)"
exec "$root/build/$preset/app/tarvelo" "$@"
