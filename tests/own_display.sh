#!/usr/bin/env bash
# own_display.sh COMMAND [ARGS...]: runs COMMAND on a private Xvfb that nothing else uses, and
# stops the server afterwards. Tests that send real input to their window run so: a window that
# another program opens on a shared display takes its keyboard focus, and a window that loses
# the focus lets go of what is held.
# TEST_PRELOAD, when set, becomes COMMAND's LD_PRELOAD (and not the X server's).
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

unset DISPLAY
ensure_display
LD_PRELOAD="${TEST_PRELOAD:-}" "$@"
