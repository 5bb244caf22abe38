#!/usr/bin/env bash
# Proves the Debian package on a fresh minimal Debian: installs the .deb with
# --no-install-recommends into a new debootstrap system, draws with the renderer there, shows the
# windows there under Xvfb and compares the control panel with the build tree's panel on this
# machine, byte for byte. Prints one "ok:" or "FAILED:" line per check and "N passed, N failed".
#
# Usage: scripts/fresh-system-test.sh BUILD_FOLDER   (as root, or with sudo)
# The .deb is made afresh in BUILD_FOLDER by cpack, from the settings as they are now. The base
# system comes from the Debian mirror this machine's apt uses and is kept in
# LINPERSP_FRESH_CACHE (default /var/cache/linpersp/fresh-system), with the packages downloaded
# for it; every run works on a new copy of it, so nothing installed by an earlier run remains.
# The pictures and logs of the last run stay in BUILD_FOLDER/fresh-system.
# Needs debootstrap, Xvfb, Debian's python3-xlib, unshare and flock (util-linux).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SCRIPT="$ROOT/scripts/$(basename "$0")"
CACHE="${LINPERSP_FRESH_CACHE:-/var/cache/linpersp/fresh-system}"
PYTHON=/usr/bin/python3
DRIVER="$ROOT/tests/windows/xvfb/panel_screenshot.py"
DEBOOTSTRAP_LIMIT=1800 # seconds; a cold base system downloads some 30 MB and unpacks them
APT_LIMIT=900
XVFB_WAIT=10
# What the X server may bring into the fresh system without hiding a missing dependency of the
# package: nothing that the windows draw their text with, and no part of Qt.
HIDING_PACKAGES='^(fonts-|fontconfig|libfontconfig|libqt6|qt6-)'

die() { echo "fresh-system-test: $*" >&2; exit 2; }
[ $# -eq 1 ] || die "usage: scripts/fresh-system-test.sh BUILD_FOLDER"
if [ "$(id -u)" -ne 0 ]; then
    exec sudo env LINPERSP_FRESH_CACHE="$CACHE" "$SCRIPT" "$@"
fi
# A private mount namespace: the mounts made for the new system end with this script, however
# it ends.
if [ "${LINPERSP_FRESH_NAMESPACE:-}" != 1 ]; then
    exec unshare --mount --propagation private env LINPERSP_FRESH_NAMESPACE=1 "$SCRIPT" "$@"
fi

BUILD="$(cd "$1" && pwd)" || die "no build folder $1"
KEEP="$BUILD/fresh-system"
for tool in debootstrap Xvfb chroot flock; do
    command -v "$tool" > /dev/null || die "$tool is missing (see scripts/install-deps.sh)"
done
"$PYTHON" -c "import Xlib" 2> /dev/null || die "$PYTHON cannot import Xlib (Debian package python3-xlib)"
[ -x "$BUILD/linpersp" ] && [ -x "$BUILD/linpersp-render" ] ||
    die "$BUILD holds no linpersp and linpersp-render"

source "$ROOT/tests/support/checks.sh"
finish() {
    report_checks
    exit
}
started=$SECONDS
phase() { echo "--- $* (at $((SECONDS - started)) s)"; }

# The copy lives in memory: some 600 MB that would otherwise be written to disk and deleted
# again in every run, and go with one unmount.
WORK="$(mktemp -d "${TMPDIR:-/tmp}/linpersp-fresh.XXXXXX")"
mount -t tmpfs -o size=4g,mode=700 tmpfs "$WORK" || { rmdir "$WORK"; die "could not mount a tmpfs"; }
SYSTEM="$WORK/root"
xvfb_pid=""
stop_xvfb() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2> /dev/null
    wait "$xvfb_pid" 2> /dev/null
    xvfb_pid=""
}
mounted_in() { findmnt -rn -o TARGET | grep -F "$1/"; }
cleanup() {
    stop_xvfb
    mounted_in "$WORK" | sort -r | xargs -r -n1 umount -l
    umount -l "$WORK" && rmdir "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
rm -rf "$KEEP"
mkdir -p "$KEEP" "$CACHE/archives/partial"

# Serialises the runs on this machine: they share the base system and the downloads.
exec 9> "$CACHE/lock"
flock -w 1800 9 || die "another run holds $CACHE/lock"

# --- The package file, from the settings as they are now: configured again first, as cpack
# reads its settings before it builds.
version="$("$BUILD/linpersp-render" --version | sed -E 's/^linpersp-render //')"
deb="$BUILD/linpersp_${version}_$(dpkg --print-architecture).deb"
phase "building $(basename "$deb")"
rm -f "$BUILD"/linpersp_*.deb
cmake "$BUILD" > "$KEEP/configure.log" 2>&1 || die "configuring $BUILD failed: see $KEEP/configure.log"
(cd "$BUILD" && cpack -G DEB > "$KEEP/cpack.log" 2>&1) || die "cpack failed: see $KEEP/cpack.log"
[ -f "$deb" ] || die "cpack made no $deb"
echo "note: Depends: $(dpkg-deb -f "$deb" Depends)"

# --- The base system: a minimal Debian of this machine's release from this machine's mirror
arch="$(dpkg --print-architecture)"
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
[ -n "$codename" ] || die "/etc/os-release names no release"

# This machine's Debian archives for its architecture, as "URI SUITE COMPONENT" lines, from
# apt's view of its sources (deb822 and one-line files alike).
debian_sources() {
    apt-cache policy | awk -v arch="$arch" '
        $1 ~ /^[0-9]+$/ && $2 ~ /^[a-z]+:\/\// && $4 == arch { uri = $2; where = $3; next }
        $1 == "release" && uri != "" && $2 ~ /(^|,)o=Debian(,|$)/ {
            split(where, parts, "/"); print uri, parts[1], parts[2] }
        { uri = "" }' | sort -u
}
sources="$(debian_sources)"
mirror="$(awk -v suite="$codename" '$2 == suite { print $1; exit }' <<< "$sources")"
[ -n "$mirror" ] ||
    die "this machine's apt has no Debian archive for $codename (run apt-get update first)"
sources_list="$(awk '{ list[$1 " " $2] = list[$1 " " $2] " " $3 }
    END { for (key in list) print "deb " key list[key] }' <<< "$sources" | sort)"
key="$codename-$arch-minbase-$(md5sum <<< "$sources_list" | cut -c1-12)"
BASE="$CACHE/$key"

in_system() { # runs a command in the fresh system, with a plain environment
    chroot "$SYSTEM" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
system_apt() { # apt-get in the fresh system, bounded in time, its output in a log
    local log="$1"
    shift
    timeout "$APT_LIMIT" chroot "$SYSTEM" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" >> "$KEEP/$log" 2>&1
}
mount_system() { # what programs in the new system need: /proc, the host's name server, the downloads
    mount -t proc proc "$SYSTEM/proc" &&
        mount -t tmpfs -o mode=1777 tmpfs "$SYSTEM/dev/shm" &&
        mount --bind "$CACHE/archives" "$SYSTEM/var/cache/apt/archives" &&
        cp -L /etc/resolv.conf "$SYSTEM/etc/resolv.conf"
}
unmount_system() { mounted_in "$SYSTEM" | sort -r | xargs -r -n1 umount; }

make_base() {
    phase "making the base system $BASE with debootstrap from $mirror (kept for later runs)"
    rm -rf --one-file-system "$BASE.new"
    timeout "$DEBOOTSTRAP_LIMIT" debootstrap --variant=minbase --arch="$arch" "$codename" \
        "$BASE.new" "$mirror" > "$KEEP/debootstrap.log" 2>&1 ||
        { tail -20 "$KEEP/debootstrap.log"; return 1; }
    rm -f "$BASE.new"/var/cache/apt/archives/*.deb
    echo "$sources_list" > "$BASE.new/etc/apt/sources.list"
    # A system for tests: no services started by installations, no translations, no fsync.
    printf '#!/bin/sh\nexit 101\n' > "$BASE.new/usr/sbin/policy-rc.d"
    chmod 755 "$BASE.new/usr/sbin/policy-rc.d"
    echo 'Acquire::Languages "none";' > "$BASE.new/etc/apt/apt.conf.d/99linpersp-test"
    echo force-unsafe-io > "$BASE.new/etc/dpkg/dpkg.cfg.d/99linpersp-test"
    SYSTEM="$BASE.new"
    mount_system && system_apt base.log update && system_apt base.log upgrade
    local status=$?
    unmount_system
    SYSTEM="$WORK/root"
    [ "$status" -eq 0 ] || { tail -20 "$KEEP/base.log"; return 1; }
    mv "$BASE.new" "$BASE"
}
# A base older than a month is made again, so that the upgrade of each copy stays small.
if [ -d "$BASE" ] && [ -n "$(find "$BASE" -maxdepth 0 -mtime +30)" ]; then
    rm -rf --one-file-system "$BASE"
fi
if [ ! -d "$BASE" ]; then
    make_base || { check "a minimal $codename system from $mirror" false; finish; }
fi

# --- A new copy of it, and the package installed there
phase "copying the base system"
cp -a "$BASE" "$SYSTEM" && mount_system || die "could not prepare $SYSTEM"
phase "installing $(basename "$deb") with --no-install-recommends"
cp "$deb" "$SYSTEM/tmp/"
system_apt install.log update && system_apt install.log upgrade ||
    { tail -20 "$KEEP/install.log"; die "apt-get could not update the fresh system from $mirror"; }
bare="$(in_system dpkg-query -W -f '${Package}\n' | sort)"
check "apt-get install --no-install-recommends $(basename "$deb") in a fresh $codename" \
    system_apt install.log install --no-install-recommends "/tmp/$(basename "$deb")"
with_package="$(in_system dpkg-query -W -f '${Package}\n' | sort)"
echo "note: the package brought $(comm -13 <(echo "$bare") <(echo "$with_package") | wc -l) packages with it"
in_system dpkg-query -W -f '${Status}' linpersp 2> /dev/null | grep -q "install ok installed" ||
    { tail -30 "$KEEP/install.log"; finish; }

# --- The renderer there, against the build tree's, before anything else is installed there
phase "drawing with the renderer"
"$BUILD/linpersp-render" -o "$KEEP/built.ppm"
check "the installed renderer draws the default picture there and exits 0" \
    in_system linpersp-render -o /tmp/fresh.ppm
cp "$SYSTEM/tmp/fresh.ppm" "$KEEP/fresh.ppm" 2> /dev/null
check "its picture is the build tree's, byte for byte" cmp "$KEEP/built.ppm" "$KEEP/fresh.ppm"

# --- The windows there under Xvfb, against the build tree's on this machine
phase "installing Xvfb there"
system_apt install.log install --no-install-recommends xvfb ||
    { tail -20 "$KEEP/install.log"; check "apt-get install xvfb there" false; finish; }
brought="$(comm -13 <(echo "$with_package") <(in_system dpkg-query -W -f '${Package}\n' | sort))"
hiding="$(grep -E "$HIDING_PACKAGES" <<< "$brought")"
check "Xvfb brought no font, font configuration or Qt package${hiding:+ (it brought: $hiding)}" \
    test -z "$hiding"

# Starts Xvfb as scripts/xvfb-test.sh does, through the given prefix command (chroot for the
# fresh system); it picks a free display itself, which it writes once it accepts connections.
# Sets display.
start_xvfb() { # name, prefix command
    local display_file="$WORK/display-$1" log="$KEEP/xvfb-$1.log"
    shift
    "$@" Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
        3> "$display_file" > "$log" 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq $((XVFB_WAIT * 10))); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    [ -s "$display_file" ] || return 1
    display=":$(tr -d '[:space:]' < "$display_file")"
}
# Captures the control panel of linpersp started by the given command on the display, as
# panel-NAME.png, in the same plain environment for both systems, so that only they differ.
panel() { # name, display, runtime folder, program, then a prefix command (chroot) if any
    local name="$1" on="$2" runtime="$3" program="$4"
    shift 4
    timeout 120 "$PYTHON" "$DRIVER" --display "$on" --output "$KEEP/panel-$name.png" \
        --log "$KEEP/linpersp-$name.log" -- "$@" env -i PATH=/usr/bin:/bin HOME=/root \
        LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "DISPLAY=$on" "XDG_RUNTIME_DIR=$runtime" "$program" |
        sed 's/^/    /'
    [ "${PIPESTATUS[0]}" -eq 0 ]
}

phase "the control panel there"
mkdir -m 700 "$SYSTEM/tmp/runtime" "$WORK/runtime"
if start_xvfb fresh chroot "$SYSTEM"; then
    check "the installed linpersp shows its windows there and ends when they are closed" \
        panel fresh "$display" /tmp/runtime /usr/bin/linpersp chroot "$SYSTEM"
    stop_xvfb
else
    check "Xvfb starts there" false
fi
phase "the control panel from the build tree on this machine"
if start_xvfb built env; then
    check "the build tree's linpersp shows its windows here" \
        panel built "$display" "$WORK/runtime" "$BUILD/linpersp"
    stop_xvfb
else
    check "Xvfb starts here" false
fi
if [ -f "$KEEP/panel-fresh.png" ] && [ -f "$KEEP/panel-built.png" ]; then
    check "the installed control panel is the build tree's, byte for byte (see $KEEP)" \
        cmp -s "$KEEP/panel-built.png" "$KEEP/panel-fresh.png"
else
    check "both control panels were captured" false
fi

# Drops the downloads that no newer run can use (versions gone from the mirror).
in_system apt-get autoclean > /dev/null 2>&1
phase "done"
finish
