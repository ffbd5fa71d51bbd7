#!/usr/bin/env bash
# Runs a test program on a private X display, so that no other test's window
# takes its activation or keyboard focus, or makes it redraw, while the suite
# runs in parallel. Stops only what it started.
#   own_display.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x_display.sh"
trap 'stop_display; remove_display_files' EXIT
start_display 1280x1024
set +e
"$@"
status=$?
set -e
exit "$status"
