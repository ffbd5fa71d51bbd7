#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
# Extra arguments go to CTest (scripts/test.sh -R '^prefs_'); BUILD_DIR picks the build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

jobs="$(nproc)"
bash "$root/scripts/test_env.sh" ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 -j "$jobs" "$@"
