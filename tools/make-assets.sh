#!/usr/bin/env bash
# Draws the pictures under assets/images again: builds brevane-assetgen (not part of the
# normal build), runs it, and joins the check-mark frames into verify.gif with ImageMagick,
# since Qt cannot write GIF. Commit the changed pictures afterwards.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BREVANE_BUILD_DIR:-$ROOT/build}"
IMAGES="$ROOT/assets/images"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --target brevane-assetgen --parallel 2

FRAMES="$(mktemp -d)"
trap 'rm -rf "$FRAMES"' EXIT
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tools/brevane-assetgen" \
  "$ROOT/assets/fonts" "$IMAGES" "$FRAMES"

# 4/100 s a frame, the finished check held for 1.2 s, looping for ever.
shopt -s nullglob
frames=("$FRAMES"/verify_*.png)
if [ ${#frames[@]} -lt 2 ]; then
  echo "make-assets: no frames for verify.gif" >&2
  exit 1
fi
convert -delay 4 "${frames[@]}" \( +clone -set delay 120 \) +swap +delete \
  -loop 0 -layers Optimize "$IMAGES/verify.gif"

ls -l "$IMAGES"
