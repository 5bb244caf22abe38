#!/usr/bin/env bash
# linpersp-render's turntables as videos end to end: what ffprobe reads back of an MP4 and a
# WebM, their frames as ffmpeg decodes them against the pictures, odd sizes, a pipe, the
# messages and what happens to the output file, and the video module loaded only for a video.
set -uo pipefail
BUILD="${1:?build folder}"
RENDER="$(cd "$BUILD" && pwd)/linpersp-render"
# The scratch folder lives in the build folder, out of reach of anything that clears /tmp.
WORK="$(mktemp -d "$(cd "$BUILD" && pwd)/video-test.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
source "$(dirname "$0")/../support/checks.sh"

if [ ! -f "$BUILD/linpersp-video.so" ]; then
    echo "skipped: this build has no video writer (FFmpeg's libraries were not found)"
    exit 0
fi

# codec, width, height, pixel format, frame rate, frames: "h264 160 120 yuv420p 20/1 6"
probe() {
    ffprobe -v error -count_frames -select_streams v:0 -show_entries \
        stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames \
        -of default=noprint_wrappers=1:nokey=1 "$1" 2>&1 | tr '\n' ' ' | sed 's/ $//'
}

# Frame K of a video as ffmpeg decodes it, as a PNG.
decode() { ffmpeg -v error -y -i "$1" -vf "select=eq(n\\,$2)" -frames:v 1 "$3"; }

# The mean absolute difference of the colour bytes of two pictures, over the first one's size.
difference() {
    /usr/bin/python3 - "$1" "$2" <<'PYTHON'
import sys
from PIL import Image
reference = Image.open(sys.argv[1]).convert("RGB")
other = Image.open(sys.argv[2]).convert("RGB").crop((0, 0) + reference.size)
total = sum(abs(a - b) for p, q in zip(reference.getdata(), other.getdata()) for a, b in zip(p, q))
print(f"{total / (3 * reference.size[0] * reference.size[1]):.2f}")
PYTHON
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# A saddle, which looks different from every side (a torus turned about its axis would not).
SADDLE=(--fx r --fy s --fz 'sin(r)*cos(s)' --r1 -3 --r2 3 --s1 -3 --s2 3 --size 160x120)

# --- Both formats: codec, size, rate, frames, and each frame the drawing at its angle ---------
"$RENDER" "${SADDLE[@]}" -o "$WORK/alpha30.png"
"$RENDER" "${SADDLE[@]}" --alpha 210 -o "$WORK/alpha210.png"
for row in "mp4|h264" "webm|vp9"; do
    IFS='|' read -r ending codec <<<"$row"
    video="$WORK/turn.$ending"
    "$RENDER" "${SADDLE[@]}" --turntable 6 -o "$video" 2>"$WORK/stderr"
    same "$ending: exit 0" 0 $?
    same "$ending: nothing on standard error when it is no terminal" "" "$(cat "$WORK/stderr")"
    same "$ending: $codec, 160x120, 4:2:0, 20 frames a second as the GIF, 6 frames" \
        "$codec 160 120 yuv420p 20/1 6" "$(probe "$video")"
    decode "$video" 0 "$WORK/frame0.png"
    decode "$video" 3 "$WORK/frame3.png"
    own0="$(difference "$WORK/alpha30.png" "$WORK/frame0.png")"
    own3="$(difference "$WORK/alpha210.png" "$WORK/frame3.png")"
    other3="$(difference "$WORK/alpha30.png" "$WORK/frame3.png")"
    check "$ending: frame 0 is the plain drawing, within a few levels ($own0)" below "$own0" 6
    check "$ending: frame 3 is the drawing at 30 + 3 * 60 degrees ($own3)" below "$own3" 6
    check "$ending: and not frame 0's ($other3 against $own3)" below "$(awk -v a="$own3" 'BEGIN { print 3 * a }')" "$other3"
done

# --- Odd sizes: H.264 in 4:2:0 needs even sides, VP9 does not ----------------------------------
# A window wide enough that the drawing keeps off the picture's last two columns and rows: 4:2:0
# gives each pair of pixels one colour, and the strip's would be shared with an edge's.
SMALL=(--x1 -12 --x2 12 --y1 -12 --size 33x21)
"$RENDER" "${SMALL[@]}" --turntable 4 -o "$WORK/odd.mp4"
same "an odd MP4 grows by a pixel on each odd side" "h264 34 22 yuv420p 20/1 4" "$(probe "$WORK/odd.mp4")"
decode "$WORK/odd.mp4" 0 "$WORK/odd.png"
"$RENDER" "${SMALL[@]}" -o "$WORK/odd-drawing.png"
# The background is the drawing's corner; the strip is the last column and the last row.
same "the added pixels are the background's" True "$(/usr/bin/python3 - "$WORK/odd.png" "$WORK/odd-drawing.png" <<'PYTHON'
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
background = Image.open(sys.argv[2]).convert("RGB").getpixel((0, 0))
w, h = image.size
strip = [image.getpixel((w - 1, y)) for y in range(h)] + [image.getpixel((x, h - 1)) for x in range(w)]
print(all(abs(a - b) <= 4 for pixel in strip for a, b in zip(pixel, background)))
PYTHON
)"
"$RENDER" --turntable 4 --size 33x21 -o "$WORK/odd.webm"
same "an odd WebM keeps its size" "vp9 33 21 yuv420p 20/1 4" "$(probe "$WORK/odd.webm")"

# --- The standard output, a pipe that cannot seek ----------------------------------------------
for row in "mp4|h264" "webm|vp9"; do
    IFS='|' read -r ending codec <<<"$row"
    "$RENDER" --turntable 3 --size 64x48 --format "$ending" -o - | cat >"$WORK/piped.$ending"
    same "-o - --format $ending into a pipe: a whole video" "$codec 64 48 yuv420p 20/1 3" \
        "$(probe "$WORK/piped.$ending")"
done

# --- Messages and the output file --------------------------------------------------------------
# name | arguments separated by ";" (OUT: an existing file, MISSING: a path in a folder that does
# not exist) | exit status | standard error, the help hint left out | OUT afterwards: kept or -
USAGE="Try 'linpersp-render --help'."
status_cases=(
    "a video without --turntable|-o;OUT|2|linpersp-render: a video holds an animation's frames: give --turntable N or --animate|kept"
    "--format mp4 without --turntable|--format;mp4;-o;$WORK/video|2|linpersp-render: a video holds an animation's frames: give --turntable N or --animate|kept"
    "--format against the video's ending|--turntable;2;--format;gif;-o;OUT|2|linpersp-render: the output name ends in .mp4 but --format is gif|kept"
    "the other video format|--turntable;2;--format;webm;-o;OUT|2|linpersp-render: the output name ends in .mp4 but --format is webm|kept"
    "--format mp4 against a picture's ending|--turntable;2;--format;mp4;-o;$WORK/x.png|2|linpersp-render: the output name ends in .png but --format is mp4|-"
    "a frame's message keeps the old video|--fz;1/0;--turntable;3;-o;OUT|1|frame 0: Dělení nulou|kept"
    "a folder that does not exist|--turntable;2;-o;MISSING|2|linpersp-render: cannot write MISSING: No such file or directory|-"
    "a full device|--turntable;2;--format;webm;-o;/dev/full|2|linpersp-render: cannot write /dev/full: No space left on device|-"
)
for row in "${status_cases[@]}"; do
    IFS='|' read -r name arguments expected_status expected_error file <<<"$row"
    printf 'old video' >"$WORK/out.mp4"
    arguments="${arguments//OUT/$WORK/out.mp4}"
    arguments="${arguments//MISSING/$WORK/missing/x.mp4}"
    IFS=';' read -ra argv <<<"$arguments"
    "$RENDER" "${argv[@]}" >"$WORK/stdout" 2>"$WORK/stderr"
    status=$?
    same "$name: exit status" "$expected_status" "$status"
    same "$name: standard error" "${expected_error//MISSING/$WORK/missing/x.mp4}" \
        "$(grep -vxF "$USAGE" "$WORK/stderr")"
    [ "$file" = kept ] && check "$name: the old file stays" test "$(cat "$WORK/out.mp4")" = "old video"
done
check "no stray file after the status cases" test -z "$(ls -A "$WORK" | grep -E '^\.linpersp-')"

# --- The module: loaded for a video only, and told when it is missing ---------------------------
libraries_loaded() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init: .*libavcodec'; }
same "a PNG drawing loads no FFmpeg library" 0 "$(libraries_loaded "$RENDER" -o "$WORK/x.png")"
same "a video loads libavcodec" 1 "$(libraries_loaded "$RENDER" --turntable 2 --size 32 -o "$WORK/x.mp4")"
mkdir "$WORK/alone"
cp "$RENDER" "$WORK/alone/"
printf 'old video' >"$WORK/alone/keep.mp4"
"$WORK/alone/linpersp-render" --turntable 2 -o "$WORK/alone/keep.mp4" 2>"$WORK/stderr"
same "without its module: exit 2" 2 $?
same "without its module: told where it was looked for" \
    "linpersp-render: cannot load the video writer: linpersp-video.so is neither in $WORK/alone/ nor in $WORK/alone/../libexec/linpersp" \
    "$(cat "$WORK/stderr")"
check "without its module: the old file stays" test "$(cat "$WORK/alone/keep.mp4")" = "old video"
"$WORK/alone/linpersp-render" -o "$WORK/alone/x.png"
same "without its module: a PNG is drawn as ever" 0 $?

report_checks
