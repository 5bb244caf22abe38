#!/usr/bin/env bash
# Installs what the arm64 build needs, if any is missing: Debian's cross compiler, qemu's user
# mode emulator to run its programs, and the arm64 libraries (through Debian's multiarch) that
# the renderer, the windowed program and the tests link.
set -euo pipefail

HOST_PACKAGES=(g++-aarch64-linux-gnu qemu-user)
ARM64_PACKAGES=(libpng-dev zlib1g-dev libgif-dev libgtest-dev libgmock-dev
                qt6-base-dev libgl-dev libxkbcommon-dev)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for package in "${HOST_PACKAGES[@]}"; do
    is_installed "$package" || missing+=("$package")
done
for package in "${ARM64_PACKAGES[@]}"; do
    is_installed "$package:arm64" || missing+=("$package:arm64")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64
fi
$SUDO apt-get update -qq
# The arm64 libraries must be the same versions as their amd64 twins: apt upgrades those that
# are older.
$SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
