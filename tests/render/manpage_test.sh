#!/usr/bin/env bash
# The manual page of linpersp-render against its --help, and the desktop entry's validity.
set -uo pipefail
BUILD="${1:?build folder}"
RENDER="$BUILD/linpersp-render"
PACKAGING="$(cd "$(dirname "$0")/../.." && pwd)/packaging"
PAGE="$PACKAGING/linpersp-render.1"
failures=0

check() { # description, then a command that must succeed
    local description="$1"
    shift
    if "$@"; then echo "ok: $description"; else echo "FAILED: $description"; failures=$((failures + 1)); fi
}
same() { # description, expected, actual: equal sets, one item a line
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        diff <(echo "$2") <(echo "$3") | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}
# Option names at the start of a word: "--alpha", "-o"; not "linpersp-render" or "-6.5".
option_names() { grep -oP '(?<![\w-])--?[a-z][a-z0-9-]*' | sort -u; }

help="$("$RENDER" --help)"
check "--help exits 0" test $? -eq 0
# --help defines options in its indented left column, cut off by the first run of two spaces.
help_options="$(grep -E '^ +-' <<<"$help" | sed -E 's/^ +//; s/  .*//' | option_names)"
# The page defines them in the tag line after each .TP; "\-" is its hyphen.
page_text="$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$PAGE")"
page_options="$(awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' <<<"$page_text" | option_names)"

check "--help names options" test "$(wc -l <<<"$help_options")" -gt 10
same "the page defines exactly the options --help defines" "$help_options" "$page_options"
# Examples and cross references may name only options that exist.
same "every option the page mentions exists in --help" "" \
    "$(comm -13 <(echo "$help_options") <(option_names <<<"$page_text"))"

version="$("$RENDER" --version | sed -E 's/^linpersp-render //')"
check "page header carries version $version" grep -qE "^\.TH .*\"linpersp $version\"" "$PAGE"

if command -v man > /dev/null; then
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$PAGE" 2>&1 > /dev/null)"
    same "the page formats without warnings" "" "$warnings"
else
    echo "skipped: man is not installed"
fi

if command -v desktop-file-validate > /dev/null; then
    check "desktop entry is valid" desktop-file-validate "$PACKAGING/linpersp.desktop"
else
    echo "skipped: desktop-file-validate is not installed (Debian package desktop-file-utils)"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
