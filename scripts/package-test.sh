#!/usr/bin/env bash
# Builds the Debian package in a build folder, installs it into this system, checks the installed
# programs and files, and removes it again, leaving the system as it was. Prints one "ok:" or
# "FAILED:" line per check and "N passed, N failed". scripts/fresh-system-test.sh proves the same
# package on a fresh system.
#
# Usage: scripts/package-test.sh BUILD_FOLDER   (as root, or with sudo)
#        scripts/package-test.sh --arm64 ARM64_BUILD_FOLDER X86_BUILD_FOLDER
# Needs dpkg-dev and file (dpkg-shlibdeps), desktop-file-utils for the desktop entry check and
# Debian's python3-debian for the copyright file's. With --arm64 the package of a cross build
# (cmake/aarch64-linux-gnu.cmake) is installed through Debian's multiarch, its programs run
# under qemu-aarch64 with the arm64 libraries, and its renderer must draw the x86 build's
# picture.
set -uo pipefail
USAGE="usage: scripts/package-test.sh BUILD_FOLDER | --arm64 ARM64_BUILD X86_BUILD"
RUN=()           # what runs the built and installed programs: nothing, or the emulator
LIST_LIBRARIES=(ldd)
arch="$(dpkg --print-architecture)"
if [ "${1:-}" = --arm64 ]; then
    shift
    RUN=(qemu-aarch64 -L /)
    LIST_LIBRARIES=(qemu-aarch64 -L / /lib/ld-linux-aarch64.so.1 --list)
    arch=arm64
    REFERENCE="$(cd "${2:?$USAGE}" && pwd)" || exit 2
fi
BUILD="$(cd "${1:?$USAGE}" && pwd)" || exit 2
REFERENCE="${REFERENCE:-$BUILD}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SUMMARY="$ROOT/tests/render/png_summary.py"
ICON_SIZES=(16 24 32 48 64 128 256)
export DEBIAN_FRONTEND=noninteractive
APT=(apt-get -y -q -o DPkg::Lock::Timeout=600)
[ "$(id -u)" -ne 0 ] && APT=(sudo DEBIAN_FRONTEND=noninteractive "${APT[@]}")
WORK="$(mktemp -d)"
installed=0
pulled_in=()
source "$ROOT/tests/support/checks.sh"

die() { echo "package-test: $*" >&2; exit 2; }
field() { grep -E "^$1: " <<<"$2" | sed -E "s/^$1: //"; }
is_installed() { dpkg-query -W -f '${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
not_installed() { ! is_installed "$1"; }
# A program linked statically needs none; the loader lists a dynamic one's.
finds_its_libraries() {
    file -b "$1" | grep -q 'statically linked' && return 0
    ! "${LIST_LIBRARIES[@]}" "$1" | grep -q 'not found'
}
png_size() { # width x height from a PNG's header
    local bytes
    read -ra bytes < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((bytes[0] << 24) + (bytes[1] << 16) + (bytes[2] << 8) + bytes[3]))x$(((bytes[4] << 24) + (bytes[5] << 16) + (bytes[6] << 8) + bytes[7]))"
}

# Whatever happens, take away what this script installed.
remove_package() {
    [ "$installed" -eq 1 ] || return 0
    "${APT[@]}" remove linpersp "${pulled_in[@]}" > "$WORK/remove.log" 2>&1 ||
        { cat "$WORK/remove.log"; fail "apt-get remove"; }
    installed=0
}
trap 'remove_package; rm -rf "$WORK"' EXIT

[ -f "$BUILD/CMakeCache.txt" ] || die "$BUILD is not a configured build folder"
is_installed linpersp && die "linpersp is already installed; remove it first so the test can restore the system"
with_windows=0
grep -qE '^LINPERSP_GUI:BOOL=(ON|TRUE|1)$' "$BUILD/CMakeCache.txt" && with_windows=1
[ "$with_windows" -eq 1 ] || echo "note: $BUILD builds no windowed program: package without linpersp, its desktop entry and icons"
# The renderer's video module, where the build found FFmpeg's libraries.
with_video=0
[ -f "$BUILD/linpersp-video.so" ] && with_video=1
[ "$with_video" -eq 1 ] || echo "note: $BUILD writes no video: package without the video module"

# --- The package file
# Configure again first: cpack reads its settings before it builds, so edited settings would
# otherwise only reach the next run. cpack then builds what the install needs.
rm -f "$BUILD"/linpersp_*.deb
cmake "$BUILD" > "$WORK/configure.log" 2>&1 || { cat "$WORK/configure.log"; die "configuring $BUILD failed"; }
(cd "$BUILD" && cpack -G DEB > "$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log"; die "cpack failed"; }
version="$("${RUN[@]}" "$BUILD/linpersp-render" --version | sed -E 's/^linpersp-render //')"
deb="$BUILD/linpersp_${version}_${arch}.deb"
check "cpack made $(basename "$deb")" test -f "$deb"
[ -f "$deb" ] || exit 1

expected_files="usr/bin/linpersp-render
usr/share/doc/linpersp/copyright
usr/share/man/man1/linpersp-render.1.gz"
[ "$with_video" -eq 1 ] && expected_files+="
usr/libexec/linpersp/linpersp-video.so"
if [ "$with_windows" -eq 1 ]; then
    expected_files+="
usr/bin/linpersp
usr/share/applications/linpersp.desktop
usr/share/man/man1/linpersp.1.gz"
    for size in "${ICON_SIZES[@]}"; do
        expected_files+="
usr/share/icons/hicolor/${size}x${size}/apps/linpersp.png"
    done
fi
same "package holds only the programs and their share files" "$(sort <<<"$expected_files")" \
    "$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||' | sort)"

control="$(dpkg-deb -f "$deb" Package Version Architecture Section Maintainer Homepage)"
same "control fields" "Package: linpersp
Version: $version
Architecture: $arch
Section: graphics
Maintainer: linpersp developers <linpersp@localhost>" "$control"
description="$(dpkg-deb -f "$deb" Description)"
check "description has a summary and a long text" test "$(wc -l <<<"$description")" -ge 3
check "description lines fit in 80 columns" test "$(wc -L <<<"$description")" -le 80

# Every library a program links directly must come in through Depends, as dpkg-shlibdeps finds
# it; the packages are looked up here in dpkg's database from the libraries the loader picks.
depended_packages="$(dpkg-deb -f "$deb" Depends | sed -E 's/[,|]/\n/g' | sed -E 's/^ *//; s/[ (].*//')"
programs=("$BUILD/linpersp-render")
[ "$with_windows" -eq 1 ] && programs+=("$BUILD/linpersp")
[ "$with_video" -eq 1 ] && programs+=("$BUILD/linpersp-video.so")
for program in "${programs[@]}"; do
    for library in $(readelf -d "$program" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
        # "name => path", or the loader itself by its path alone
        path="$("${LIST_LIBRARIES[@]}" "$program" | awk -v name="$library" '
            $1 == name { print $3 }
            $1 ~ /^\// && substr($1, length($1) - length(name)) == "/" name { print $1 }')"
        owner="$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null)"
        owner="${owner%%:*}"
        check "Depends names $owner for $library of $(basename "$program")" \
            grep -qxF "$owner" <<<"$depended_packages"
    done
done

# --- Installing
before="$(dpkg-query -W -f '${Package} ${Version}\n' | sort)"
mapfile -t pulled_in < <("${APT[@]}" install -s "$deb" 2>/dev/null | awk -v self="linpersp:$arch" '$1 == "Inst" && $2 != "linpersp" && $2 != self { print $2 }')
[ ${#pulled_in[@]} -eq 0 ] || echo "note: installing also pulls in ${pulled_in[*]}; they are removed again at the end"
installed=1
"${APT[@]}" install "$deb" > "$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; die "apt-get install failed"; }
check "apt-get installed linpersp $version" is_installed linpersp
hash -r
same "linpersp-render on the PATH" /usr/bin/linpersp-render "$(command -v linpersp-render)"
same "installed linpersp-render --version" "linpersp-render $version" \
    "$("${RUN[@]}" /usr/bin/linpersp-render --version)"

(cd "$WORK" && "${RUN[@]}" /usr/bin/linpersp-render -o installed.png)
check "installed renderer draws the default picture and exits 0" test $? -eq 0
"$REFERENCE/linpersp-render" -o "$WORK/built.png"
installed_picture="$(python3 "$SUMMARY" "$WORK/installed.png")"
built_picture="$(python3 "$SUMMARY" "$WORK/built.png")"
same "installed picture is 500x500" 500x500 "$(field size "$installed_picture")"
same "installed renderer draws the pixels of the $(basename "$REFERENCE") build" "$(field digest "$built_picture")" \
    "$(field digest "$installed_picture")"
if [ "$with_video" -eq 1 ]; then
    (cd "$WORK" && "${RUN[@]}" /usr/bin/linpersp-render --turntable 3 --size 64x48 -o installed.mp4)
    check "installed renderer finds its video module and writes an MP4" test $? -eq 0
    if command -v ffprobe > /dev/null; then
        same "installed renderer's MP4: H.264, 64x48, 3 frames" "h264 64 48 3" \
            "$(ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,nb_read_frames \
                -of default=noprint_wrappers=1:nokey=1 "$WORK/installed.mp4" | tr '\n' ' ' | sed 's/ $//')"
    fi
    check "/usr/libexec/linpersp/linpersp-video.so finds all its libraries" \
        finds_its_libraries /usr/libexec/linpersp/linpersp-video.so
fi

for program in /usr/bin/linpersp-render $([ "$with_windows" -eq 1 ] && echo /usr/bin/linpersp); do
    check "$program finds all its libraries" finds_its_libraries "$program"
    check "$program is stripped" bash -c "file -b '$program' | grep -q ', stripped'"
done

pages=(linpersp-render)
[ "$with_windows" -eq 1 ] && pages+=(linpersp)
for name in "${pages[@]}"; do
    page="/usr/share/man/man1/$name.1.gz"
    check "manual page installed as $page" cmp -s <(gzip -dc "$page") "$ROOT/packaging/$name.1"
    if command -v man > /dev/null; then
        same "man finds the page of $name" "$page" "$(man -w "$name" 2>&1)"
    fi
done

# The licence where Debian keeps it, in the machine-readable format, saying what LICENSE says.
copyright=/usr/share/doc/linpersp/copyright
check "copyright file installed as $copyright" cmp -s "$copyright" "$ROOT/packaging/copyright"
check "it is machine-readable and gives LICENSE's holder and terms for every file" \
    /usr/bin/python3 - "$copyright" "$ROOT/LICENSE" <<'EOF'
import re
import sys
from debian.copyright import Copyright

with open(sys.argv[1], encoding="utf-8") as file:
    copyright = Copyright(file, strict=True)
licence = open(sys.argv[2], encoding="utf-8").read()
holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.M).group(1)
terms = licence[licence.index("Permission"):].strip()
files = copyright.find_files_paragraph("core/numeric/extended.h")
texts = {paragraph.license.synopsis: paragraph.license.text
         for paragraph in copyright.all_license_paragraphs()}
format_1_0 = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
problems = [
    problem for problem, bad in [
        ("the Format is not copyright-format 1.0", copyright.header.format != format_1_0),
        ("Upstream-Name is not linpersp", copyright.header.upstream_name != "linpersp"),
        ("no Files paragraph covers every file", files is None or files.files != ("*",)),
        (f"the holder is not {holder!r}", files is not None and files.copyright != holder),
        ("the licence is not Expat", files is not None and files.license.synopsis != "Expat"),
        ("the Expat terms are not LICENSE's", texts.get("Expat", "").strip() != terms),
    ] if bad
]
for problem in problems:
    print(f"    {problem}")
sys.exit(1 if problems else 0)
EOF

desktop=/usr/share/applications/linpersp.desktop
if [ "$with_windows" -eq 1 ]; then
    same "linpersp on the PATH" /usr/bin/linpersp "$(command -v linpersp)"
    same "installed linpersp --version" "linpersp $version" \
        "$(QT_QPA_PLATFORM=offscreen timeout 60 "${RUN[@]}" /usr/bin/linpersp --version 2>/dev/null)"
    check "desktop entry installed as $desktop" cmp -s "$desktop" "$ROOT/packaging/linpersp.desktop"
    if command -v desktop-file-validate > /dev/null; then
        check "installed desktop entry is valid" desktop-file-validate "$desktop"
    fi
    exec_program="$(sed -nE 's/^Exec=([^ ]*).*/\1/p' "$desktop")"
    same "desktop entry starts the installed linpersp" /usr/bin/linpersp "$(command -v "$exec_program")"
    icon="$(sed -nE 's/^Icon=//p' "$desktop")"
    for size in "${ICON_SIZES[@]}"; do
        file="/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
        same "icon $file is ${size}x${size}" "${size}x${size}" "$(png_size "$file" 2>&1)"
    done
else
    check "no desktop entry without the windowed program" test ! -e "$desktop"
fi

# --- Removing
remove_package
check "apt-get removed linpersp" not_installed linpersp
hash -r
check "linpersp-render is gone from the PATH" bash -c "! command -v linpersp-render > /dev/null"
leftovers="$(ls -d /usr/bin/linpersp /usr/bin/linpersp-render /usr/libexec/linpersp "$page" "$desktop" "$copyright" \
    /usr/share/icons/hicolor/*/apps/linpersp.png 2>/dev/null)"
same "no installed file left" "" "$leftovers"
same "the installed packages are as before" "$before" "$(dpkg-query -W -f '${Package} ${Version}\n' | sort)"

report_checks
