#!/usr/bin/env bash
# Writes tools/levelcheck/search-cache.jsonl anew: searches every shipped level whose file
# or whose search changed since the cache was written and keeps the rest. Run it after
# adding or changing a level or the checker's search, and commit the file.
#   scripts/levelcache.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${TARVELO_JOBS:-$(nproc)}"
"$root/scripts/setup.sh"
cd "$root"
cmake --preset dev >/dev/null
cmake --build --preset dev --target levelcheck -j "$jobs"
build/dev/tools/levelcheck/levelcheck --no-replay --jobs "$jobs" \
    --cache tools/levelcheck/search-cache.jsonl --write-cache content/levels
