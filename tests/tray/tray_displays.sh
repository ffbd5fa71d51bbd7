#!/usr/bin/env bash
# Runs the real-tray test twice, each time on a private X display, so that no
# other test's windows or tray host get in the way: first with an X11 tray
# host (trayer) on the display, then with none. Stops only what it started.
set -euo pipefail
bin="$1"
work="$(mktemp -d -t qel-tray-ui.XXXXXX)"
xvfb_pid=""
trayer_pid=""

stop_display() {
  if [ -n "$trayer_pid" ]; then kill "$trayer_pid" 2>/dev/null || true; wait "$trayer_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  trayer_pid=""
  xvfb_pid=""
}
trap 'stop_display; rm -rf "$work"' EXIT

start_display() {
  rm -f "$work/display"
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  local display=""
  for _ in $(seq 1 600); do
    if IFS= read -r display <"$work/display" 2>/dev/null && [ -n "$display" ]; then break; fi
    display=""
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$display" ]; then
    echo "tray_displays: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"
}

if ! command -v trayer >/dev/null 2>&1; then
  echo "tray_displays: trayer is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

status=0
start_display
trayer --edge top --align right --widthtype request --height 32 >"$work/trayer.log" 2>&1 &
trayer_pid=$!
QEL_TRAY_HOST=1 "$bin" iconEmbedsMenuOpensAndConnectReachesTheController || status=1
stop_display

start_display
QEL_TRAY_HOST=0 "$bin" closeWithoutTrayHostLeavesTheWindowReachable || status=1
exit "$status"
