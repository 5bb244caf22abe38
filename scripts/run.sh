#!/usr/bin/env bash
# Installs what is missing, builds linpersp and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)" --target linpersp linpersp-render
exec build/linpersp
