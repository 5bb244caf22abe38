#!/usr/bin/env bash
# The layers of the tree: which folder's files may include which, and source lists that name
# their files. Run from anywhere; the build folder argument is not needed.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
failures=0

# Project includes of the files under a folder that do not start with an allowed prefix.
stray_includes() { # folder, allowed prefixes...
    local folder="$1"
    shift
    local pattern
    pattern="$(printf '|%s' "$@")"
    grep -rnE '^#include "' "$folder" --include='*.h' --include='*.cpp' |
        grep -vE "#include \"(${pattern:1})"
}
check_layer() { # folder, allowed prefixes...
    local found
    found="$(stray_includes "$@")"
    if [ -z "$found" ]; then
        echo "ok: $1 includes only ${*:2}"
    else
        echo "FAILED: $1 includes more than ${*:2}:"
        sed 's/^/    /' <<<"$found"
        failures=$((failures + 1))
    fi
}

check_layer core/numeric core/numeric/
check_layer core/formula core/numeric/ core/formula/
check_layer core/raster core/raster/
check_layer core/perspective core/numeric/ core/raster/ core/perspective/
check_layer core/hiding core/numeric/ core/raster/ core/perspective/ core/hiding/
check_layer core/drawing core/numeric/ core/formula/ core/raster/ core/perspective/ core/hiding/ \
    core/drawing/
check_layer core/output core/numeric/ core/formula/ core/raster/ core/perspective/ core/hiding/ \
    core/drawing/ core/output/
check_layer core/scene core/drawing/ core/output/ core/scene/
check_layer core/command core/numeric/ core/formula/ core/drawing/ core/output/ core/scene/ \
    core/command/
check_layer render core/ render/
check_layer windows core/ windows/
check_layer web core/ web/

qt="$(grep -rnE '^#include <Q' core render web --include='*.h' --include='*.cpp')"
if [ -z "$qt" ]; then
    echo "ok: no Qt header in core/, render/ or web/"
else
    echo "FAILED: Qt headers outside windows/:"
    sed 's/^/    /' <<<"$qt"
    failures=$((failures + 1))
fi

globs="$(find . -path './build*' -prune -o -name CMakeLists.txt -print |
    xargs grep -nE 'file\(GLOB|list\((REMOVE|FILTER)|if\(EXISTS')"
if [ -z "$globs" ]; then
    echo "ok: every target lists its sources"
else
    echo "FAILED: sources found by globbing or removing:"
    sed 's/^/    /' <<<"$globs"
    failures=$((failures + 1))
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
