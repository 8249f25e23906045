#!/usr/bin/env bash
# Checks the desktop's icons that the build draws: each PNG is as large as
# its name says, and the SVG, drawn by librsvg as a desktop would, is the
# same picture as the 256-pixel image, whose grid it shares.
# Usage: desktop_icons_test.sh <icon folder>
set -uo pipefail
icons=${1:?}
failed=0
for size in 64 128 256; do
    file "$icons/tavel-$size.png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
        { echo "FAIL tavel-$size.png: $(file -b "$icons/tavel-$size.png")"; failed=1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! rsvg-convert -w 256 -h 256 "$icons/tavel.svg" -o "$scratch/svg.png"; then
    echo "FAIL librsvg cannot draw tavel.svg"
    exit 1
fi
# The normalised root-mean-square difference: the two antialias their edges
# a little differently (about 0.003); a lost line or colour costs far more.
difference=$(compare -metric RMSE "$icons/tavel-256.png" "$scratch/svg.png" null: 2>&1 |
    sed -E 's/.*\(([0-9.e-]+)\).*/\1/')
if awk -v d="$difference" 'BEGIN { exit !(d < 0.01) }'; then
    echo "ok   tavel.svg matches tavel-256.png (difference $difference)"
else
    echo "FAIL tavel.svg differs from tavel-256.png by $difference"
    failed=1
fi
exit $failed
