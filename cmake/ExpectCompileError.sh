#!/usr/bin/env bash
# Compiler launcher of the back-door probes (cmake/Layers.cmake): runs the compile it is given
# and succeeds only when that fails with the error the source names in its "// expect: "
# line. Then it leaves the object and dependency files the build waits for.
#   ExpectCompileError.sh <compiler> <arguments...>
set -u
args=("$@")
source="" object="" depfile=""
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    case "${args[i]}" in
    -c) source="${args[i + 1]}" ;;
    -o) object="${args[i + 1]}" ;;
    -MF) depfile="${args[i + 1]}" ;;
    esac
done
expect="$(sed -n 's|^// expect: ||p' "$source")"
if output="$("$@" 2>&1)"; then
    echo "$source: compiled, so the back door it tries is open (expected: $expect)" >&2
    exit 1
fi
if [[ -z "$expect" ]] || ! grep -qF -- "$expect" <<<"$output"; then
    echo "$output" >&2
    echo "$source: failed, but not with \"$expect\"" >&2
    exit 1
fi
: >"$object"
[[ -z "$depfile" ]] || printf '%s: %s\n' "$object" "$source" >"$depfile"
