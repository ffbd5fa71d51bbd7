#!/usr/bin/env bash
# Runs a test program on a private X display with an X11 tray host (trayer),
# so that its windows and tray icon meet no other test's windows. Stops only
# what it started.
#   tray_display.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_display.sh"
trap 'stop_display; remove_display_files' EXIT
start_display 1280x1024
start_tray_host "$x_display_work/trayer.log"
set +e
"$@"
status=$?
set -e
exit "$status"
