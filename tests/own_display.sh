#!/usr/bin/env bash
# own_display.sh COMMAND [ARGS...]: runs COMMAND on a private Xvfb that nothing else uses, and
# stops the server afterwards. Tests that send real input to their window run so: a window that
# another program opens on a shared display takes its keyboard focus, and a window that loses
# the focus lets go of what is held.
# TEST_PRELOAD, when set, becomes COMMAND's LD_PRELOAD (and not the X server's).
set -euo pipefail

displayfile=$(mktemp)
trap 'rm -f "$displayfile"' EXIT
# -displayfd picks a free display and writes its number once the server accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 400); do
    [ -s "$displayfile" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start." >&2; exit 1; }
    sleep 0.05
done
[ -s "$displayfile" ] || { echo "Xvfb did not accept connections within 20 s." >&2; exit 1; }

status=0
DISPLAY=":$(head -n1 "$displayfile")" LD_PRELOAD="${TEST_PRELOAD:-}" "$@" || status=$?
exit $status
