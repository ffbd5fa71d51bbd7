#!/usr/bin/env bash
# Renders the screen gallery: every registered entry, or those named
# (scripts/gallery.sh toast-kinds 'palette-*'), in both themes at 400 and 1000
# pixels wide, to $BUILD_DIR/gallery/<name>-<light|dark>-<width>.png.
# Builds only the gallery program; runs it under a private Xvfb display.
# --list prints the entries. --lang de,ja (or all) renders in those display
# languages to <name>-<lang>-<theme>-<width>.png; --check-fit reports texts
# that do not fit their boxes at 400 pixels instead of writing pictures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$root/build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$root" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${QEL_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$BUILD_DIR" --target qel_gallery >/dev/null
out="$BUILD_DIR/gallery"
mkdir -p "$out"
exec bash "$root/scripts/test_env.sh" "$BUILD_DIR/tests/gallery/qel_gallery" --out "$out" "$@"
