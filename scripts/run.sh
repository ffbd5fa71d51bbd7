#!/usr/bin/env bash
# Sets up the machine, builds, starts the local operator service on loopback
# with its development world, and runs the client pointed at it. The service
# stops when the client exits.
#
#   scripts/run.sh                 the client and the local service
#   QEL_NO_SERVICE=1 scripts/run.sh  the client alone (its build's base addresses)
#
# Other service addresses are build settings:
#   QEL_CMAKE_ARGS="-DQEL_API_BASE_1=https://api.example -DQEL_API_BASE_2=... -DQEL_API_BASE_3=..." scripts/run.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

if [ "${QEL_NO_SERVICE:-}" != "1" ]; then
  # The development build's third base address is plain HTTP on 127.0.0.1:18080.
  "$BUILD_DIR/bin/qel-service" --port 18080 --world "$root/tools/service/world.json" &
  service_pid=$!
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null && break
    sleep 0.1
  done
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; starting the client on a virtual X display (Xvfb)" >&2
  export QSG_RENDER_LOOP=basic
  xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/bin/qel" "$@"
else
  "$BUILD_DIR/bin/qel" "$@"
fi
