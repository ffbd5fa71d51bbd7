#!/usr/bin/env bash
# What CI costs: builds a clean copy of the committed tree (no compiler cache)
# and prints the build's CPU seconds (user + system, every process) and wall
# time, then the suite's wall time at -j2.
#
#   scripts/ci_cost.sh [--build-only] [--keep] [CTest arguments...]
#
# The copy is a fresh clone of HEAD in a temporary folder, so uncommitted
# changes are not measured. --keep leaves the folder for a look afterwards.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_only=0
keep=0
ctest_args=()
for a in "$@"; do
  case "$a" in
    --build-only) build_only=1 ;;
    --keep) keep=1 ;;
    *) ctest_args+=("$a") ;;
  esac
done

bash "$root/scripts/setup.sh"

work="$(mktemp -d -t qel-ci-cost.XXXXXX)"
if [ "$keep" -eq 0 ]; then
  trap 'rm -rf "$work"' EXIT
fi
git clone -q --no-hardlinks "$root" "$work/src"
export BUILD_DIR="$work/src/build"
export CCACHE_DISABLE=1

# GNU time counts the CPU of every process the build waited for.
/usr/bin/time -f "%U %S %e" -o "$work/build.time" bash "$work/src/scripts/build.sh" >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log" >&2
  echo "ci_cost: the build failed (log: $work/build.log)" >&2
  keep=1
  exit 1
}
read -r user sys wall <"$work/build.time"
steps="$(grep -c '' "$BUILD_DIR/.ninja_log" || true)"
awk -v u="$user" -v s="$sys" -v w="$wall" -v c="$(nproc)" -v n="$((steps - 1))" \
  'BEGIN { printf "build: %.0f s CPU (user %.0f + system %.0f), %.0f s wall, %d cores, %d steps\n", u + s, u, s, w, c, n }'

if [ "$build_only" -eq 1 ]; then
  exit 0
fi
start="$(date +%s)"
status=0
bash "$work/src/scripts/test_env.sh" ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 -j 2 \
  "${ctest_args[@]}" >"$work/test.log" 2>&1 || status=$?
end="$(date +%s)"
tail -n 3 "$work/test.log"
printf 'suite at -j2: %d s wall (exit %d)\n' "$((end - start))" "$status"
exit "$status"
