#!/usr/bin/env bash
# Runs the real-tray test twice, each time on a private X display, so that no
# other test's windows or tray host get in the way: first with an X11 tray
# host (trayer) on the display, then with none. Stops only what it started.
set -euo pipefail
bin="$1"
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_display.sh"
trap 'stop_display; remove_display_files' EXIT

status=0
start_display
start_tray_host "$x_display_work/trayer.log"
QEL_TRAY_HOST=1 "$bin" iconEmbedsMenuOpensAndConnectReachesTheController || status=1
stop_display

start_display
QEL_TRAY_HOST=0 "$bin" closeWithoutTrayHostLeavesTheWindowReachable || status=1
exit "$status"
