# Sourced by test runners: a private X display (Xvfb) and, on it, an X11 tray
# host (trayer), each stopped by the pid this shell started. The caller sets
# a trap that runs stop_display.
#   start_display [WIDTHxHEIGHT]   exports DISPLAY
#   start_tray_host LOGFILE
#   stop_display

x_display_work="$(mktemp -d -t qel-display.XXXXXX)"
xvfb_pid=""
trayer_pid=""

stop_display() {
  if [ -n "$trayer_pid" ]; then kill "$trayer_pid" 2>/dev/null || true; wait "$trayer_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  trayer_pid=""
  xvfb_pid=""
}

remove_display_files() { rm -rf "$x_display_work"; }

start_display() {
  local size="${1:-1024x768}"
  rm -f "$x_display_work/display"
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$x_display_work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  local display=""
  for _ in $(seq 1 600); do
    if IFS= read -r display <"$x_display_work/display" 2>/dev/null && [ -n "$display" ]; then break; fi
    display=""
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$display" ]; then
    echo "x_display: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"
}

start_tray_host() {
  if ! command -v trayer >/dev/null 2>&1; then
    echo "x_display: trayer is missing (scripts/setup.sh installs it)" >&2
    exit 1
  fi
  trayer --edge top --align right --widthtype request --height 32 >"$1" 2>&1 &
  trayer_pid=$!
}
