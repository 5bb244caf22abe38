#!/usr/bin/env bash
# Regenerates the hicolor icons packaging/icons/<size>x<size>/linpersp.png from the default picture.
#
# Usage: packaging/make-icons.sh [RENDERER]
#   RENDERER  the linpersp-render to draw with (default: build/linpersp-render)
# Needs ImageMagick's convert (Debian package imagemagick); set CONVERT to use another one.
# The icons are committed, so a normal build needs neither this script nor ImageMagick.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
RENDER="${1:-$ROOT/build/linpersp-render}"
CONVERT="${CONVERT:-convert}"
SIZES=(16 24 32 48 64 128 256)
Background="rgb(255,255,230)" # the picture's background colour, made transparent in the icon

command -v "$CONVERT" > /dev/null || { echo "make-icons: $CONVERT not found (apt-get install imagemagick)" >&2; exit 1; }
[ -x "$RENDER" ] || { echo "make-icons: no renderer at $RENDER" >&2; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The default inputs draw the torus segment; its drawn area is wider than tall.
"$RENDER" -o "$WORK/surface.png"

# Crop to the drawn area, clear the background and centre the surface on a transparent square
# with a small margin, so that every size shows the same picture.
"$CONVERT" "$WORK/surface.png" -trim +repage -fuzz 0 -transparent "$Background" "$WORK/trimmed.png"
read -r width height < <("$CONVERT" "$WORK/trimmed.png" -format '%w %h\n' info:)
side=$((width > height ? width : height))
side=$((side + side / 16))
"$CONVERT" "$WORK/trimmed.png" -background none -gravity center -extent "${side}x${side}" \
    "$WORK/square.png"

# Without timestamps and metadata, the same renderer gives the same bytes on every run.
for size in "${SIZES[@]}"; do
    mkdir -p "$ROOT/packaging/icons/${size}x${size}"
    "$CONVERT" "$WORK/square.png" -filter Lanczos -resize "${size}x${size}" -strip \
        -define png:exclude-chunks=date,time "PNG32:$ROOT/packaging/icons/${size}x${size}/linpersp.png"
    echo "packaging/icons/${size}x${size}/linpersp.png"
done
