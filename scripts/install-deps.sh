#!/usr/bin/env bash
# Installs the Debian packages that building and testing linpersp needs, if any is missing.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev
    qt6-base-dev libgl-dev libxkbcommon-dev fonts-dejavu-core fonts-liberation libstb-dev
    libpng-dev libgif-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
    librsvg2-bin poppler-utils qpdf libxml2-utils python3-pil
    xvfb xauth x11-utils python3 python3-xlib dpkg-dev file desktop-file-utils man-db
    python3-debian debootstrap
    emscripten nodejs chromium chromium-driver python3-selenium
    admesh assimp-utils python3-stl
    pkg-config libavcodec-dev libavformat-dev libswscale-dev libavutil-dev ffmpeg
    "$@"
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
