#!/usr/bin/env bash
# Sets up the machine, builds, starts the local operator service on loopback
# with its development world, and runs the client pointed at it. The service
# stops when the client exits. It also plays the DNS leak test's geolocation
# and resolver-echo services, where a development build points them.
#
#   scripts/run.sh                 the client and the local service
#   QEL_NO_SERVICE=1 scripts/run.sh  the client alone (its build's base addresses)
#
# The verification codes the service issues (for registering or binding)
# show in this terminal as "verification code for <address>: <code>".
#
# The service's admin paths (/admin/requests, /admin/switch, /admin/reset) need
# this run's admin token in the "X-Admin-Token" header; the service writes it
# to an owner-only file whose path is printed below, for example:
#   curl -H "X-Admin-Token: $(cat "$file")" http://127.0.0.1:18080/admin/requests
#
# Other service addresses are build settings:
#   QEL_CMAKE_ARGS="-DQEL_API_BASE_1=https://api.example -DQEL_API_BASE_2=... -DQEL_API_BASE_3=..." scripts/run.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

service_pid=""
service_dir=""
cleanup() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  if [ -n "$service_dir" ]; then
    rm -rf "$service_dir"
  fi
}
trap cleanup EXIT

if [ "${QEL_NO_SERVICE:-}" != "1" ]; then
  # The development build's third base address is plain HTTP on 127.0.0.1:18080.
  service_dir="$(mktemp -d -t qel-service.XXXXXX)"
  token_file="$service_dir/admin-token"
  # Its output stays in a file (it names the admin token); only the
  # verification codes it issues come to this terminal, for registering and
  # binding (the service sends no mail and no text message).
  "$BUILD_DIR/bin/qel-service" --port 18080 --world "$root/tools/service/world.json" \
    --admin-token-file "$token_file" \
    > >(tee "$service_dir/output" | grep --line-buffered '^verification code' >&2) &
  service_pid=$!
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null && [ -s "$token_file" ] && break
    sleep 0.1
  done
  echo "run: local service on http://127.0.0.1:18080; its admin token is in $token_file" >&2
  echo "run: the verification codes it issues show here" >&2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; starting the client on a virtual X display (Xvfb)" >&2
  export QSG_RENDER_LOOP=basic
  xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/bin/qel" "$@"
else
  "$BUILD_DIR/bin/qel" "$@"
fi
