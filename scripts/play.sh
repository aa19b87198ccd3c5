#!/usr/bin/env bash
# Sets up, builds and starts the game.
#   scripts/play.sh [release|dev] [tarvelo options...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset=release
if [[ $# -gt 0 && "$1" != -* ]]; then
    preset="$1"
    shift
fi
case "$preset" in
    release | dev) ;;
    *) echo "play: the preset is release or dev, not \"$preset\"" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target tarvelo -j "$(nproc)"
exec "$root/build/$preset/app/tarvelo" "$@"
