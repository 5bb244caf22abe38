#!/usr/bin/env bash
# The manual pages of linpersp and linpersp-render against their --help, and the desktop
# entry's validity.
set -uo pipefail
BUILD="${1:?build folder}"
RENDER="$BUILD/linpersp-render"
PACKAGING="$(cd "$(dirname "$0")/../.." && pwd)/packaging"
PAGE="$PACKAGING/linpersp-render.1"
source "$(dirname "$0")/../support/checks.sh"

# Option names at the start of a word: "--alpha", "-o"; not "linpersp-render" or "-6.5".
option_names() { grep -oP '(?<![\w-])--?[a-z][a-z0-9-]*' | sort -u; }

# A program's manual page against its --help: the same options, the version, no warnings.
check_page() { # program, page, least number of options
    local program="$1" page="$2" least="$3" name
    name="$(basename "$program")"
    local help help_options page_text page_options version warnings
    help="$("$program" --help)"
    check "$name --help exits 0" test $? -eq 0
    # --help defines options in its indented left column, cut off by the first run of two
    # spaces.
    help_options="$(grep -E '^ +-' <<<"$help" | sed -E 's/^ +//; s/  .*//' | option_names)"
    # The page defines them in the tag line after each .TP or .TQ; "\-" is its hyphen.
    page_text="$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$page")"
    page_options="$(awk 'tag { print; tag = 0 } /^\.T[PQ]/ { tag = 1 }' <<<"$page_text" |
        option_names)"
    check "$name --help names its options" test "$(wc -l <<<"$help_options")" -ge "$least"
    same "$name's page defines exactly the options --help defines" "$help_options" "$page_options"
    # Examples and cross references may name only options that exist.
    same "every option $name's page mentions exists in --help" "" \
        "$(comm -13 <(echo "$help_options") <(option_names <<<"$page_text"))"
    version="$("$program" --version | sed -E "s/^$name //")"
    check "$name's page header carries version $version" \
        grep -qE "^\.TH .*\"linpersp $version\"" "$page"
    if command -v man > /dev/null; then
        warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 \
            > /dev/null)"
        same "$name's page formats without warnings" "" "$warnings"
    else
        echo "skipped: man is not installed"
    fi
}

check_page "$RENDER" "$PAGE" 10
if [ -x "$BUILD/linpersp" ]; then
    check_page "$BUILD/linpersp" "$PACKAGING/linpersp.1" 3
else
    echo "skipped: the windowed program is not built"
fi

if command -v desktop-file-validate > /dev/null; then
    check "desktop entry is valid" desktop-file-validate "$PACKAGING/linpersp.desktop"
else
    echo "skipped: desktop-file-validate is not installed (Debian package desktop-file-utils)"
fi

report_checks
