#!/usr/bin/env bash
# Runs a command inside the environment the tests need: a private X display
# (Xvfb), a private D-Bus session with an unlocked gnome-keyring (the real
# Secret Service) and a throw-away HOME. Everything started here is stopped
# when the command ends.
set -euo pipefail

if [ "${QEL_TEST_ENV_INNER:-}" = "1" ]; then
  # Inside the private D-Bus session: unlock a fresh keyring with a throw-away password.
  password="$(head -c 24 /dev/urandom | base64)"
  eval "$(printf '%s' "$password" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  unset password
  export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
  exec "$@"
fi

tmp_home="$(mktemp -d -t qel-test-home.XXXXXX)"
mkdir -p "$tmp_home/.local/share/keyrings" "$tmp_home/run" "$tmp_home/tmp"
chmod 700 "$tmp_home/run"

# Xvfb picks a free display itself and writes its number once it accepts
# clients: two suites starting at once never race for one display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp_home/display" >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp_home"
}
trap cleanup EXIT
display=""
for _ in $(seq 1 600); do
  # A whole line only: the number may still be half written.
  if IFS= read -r display <"$tmp_home/display" 2>/dev/null && [ -n "$display" ]; then break; fi
  display=""
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "test_env: Xvfb did not start" >&2
  exit 1
fi

export DISPLAY=":$display"
export HOME="$tmp_home"
# Temporary files (the helper's log among them) stay apart from other suites.
export TMPDIR="$tmp_home/tmp"
export XDG_RUNTIME_DIR="$tmp_home/run"
export XDG_DATA_HOME="$tmp_home/.local/share"
export XDG_CONFIG_HOME="$tmp_home/.config"
export XDG_CACHE_HOME="$tmp_home/.cache"
# Qt Quick under Xvfb on llvmpipe presents no frame with the threaded loop.
export QSG_RENDER_LOOP=basic
export QTWEBENGINE_DISABLE_SANDBOX=1
export QEL_TEST_ENV_INNER=1

set +e
dbus-run-session -- "$0" "$@"
status=$?
set -e
exit $status
