#!/usr/bin/env bash
# The browser build. Installs what is missing, builds the libraries once (scripts/web-deps.sh,
# into a cache folder), builds the page (preset "web") and then:
#   scripts/web.sh [serve] [--host ADDR] [--port N]  serves it and prints the address
#                                                    (default 127.0.0.1 and a free port)
#   scripts/web.sh build                             stops after the build
#   scripts/web.sh test                              runs the browser test in headless Chromium
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command="serve"
if [[ $# -gt 0 && "$1" != -* ]]; then
    command="$1"
    shift
fi
host=127.0.0.1
port=0
while [[ $# -gt 0 ]]; do
    case "$1" in
        --host) host="${2:?--host needs an address}"; shift 2 ;;
        --port) port="${2:?--port needs a number}"; shift 2 ;;
        *) echo "web: unknown option \"$1\"" >&2; exit 2 ;;
    esac
done
case "$command" in
    serve | build | test) ;;
    *) echo "web: the command is serve, build or test, not \"$command\"" >&2; exit 2 ;;
esac

jobs="${TARVELO_JOBS:-$(nproc)}"
export TARVELO_JOBS="$jobs"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" # emscripten's tools find Debian's acorn there

"$root/scripts/setup.sh" web
start=$SECONDS
TARVELO_WEB_DEPS="$("$root/scripts/web-deps.sh")"
export TARVELO_WEB_DEPS
echo "web: libraries in $TARVELO_WEB_DEPS ($((SECONDS - start)) s)"

cd "$root"
start=$SECONDS
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
page="$root/build/web/web"
echo "web: page built in $((SECONDS - start)) s: $page/tarvelo.html"

case "$command" in
    build) ;;
    serve) exec node "$root/web/serve.mjs" "$page" "$host" "$port" ;;
    test)
        (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
        exec node "$root/tests/web/browser-test.mjs" "$page"
        ;;
esac
