#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing (with "web", those of
# scripts/packages-web.txt, the browser build's). As root it runs apt-get (update once, then
# install); otherwise it names the missing packages and fails.
#   scripts/setup.sh [web]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="$here/packages.txt"
[[ "${1:-}" == web ]] && list="$here/packages-web.txt"
mapfile -t wanted < <(sed -e 's/#.*//' "$list" | tr -s ' \t' '\n' | sed '/^$/d')

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "setup: this is not a Debian system; install these packages by hand:" >&2
    echo "  ${wanted[*]}" >&2
    exit 1
fi

# Names that an installed package provides count as installed (npm comes with some nodejs).
mapfile -t provided < <(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
    sed -n 's/^ii *|//p' | tr ',' '\n' | sed -e 's/(.*)//' -e 's/ //g' | sed '/^$/d' | sort -u)
missing=()
for package in "${wanted[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]] && continue
    printf '%s\n' "${provided[@]}" | grep -qxF "$package" || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    echo "setup: all ${#wanted[@]} packages are installed"
    exit 0
fi

if [[ "$(id -u)" -ne 0 ]]; then
    echo "setup: missing Debian packages: ${missing[*]}" >&2
    echo "setup: run this script as root, or: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
