# shellcheck shell=bash
# Sourced by the scripts that run an example on this display: the steps they share. Each
# script sets -euo pipefail itself and has E2E_PROBE and EXAMPLE_OUT in its environment.

# start_example PROGRAM: starts PROGRAM, silent, in a fresh $EXAMPLE_OUT, which keeps its
# output (stdout.txt, stderr.txt) and becomes the current folder; $pid is its process, killed
# when the script ends however it ends.
start_example() {
    rm -rf "$EXAMPLE_OUT"
    mkdir -p "$EXAMPLE_OUT"
    cd "$EXAMPLE_OUT" || exit 1
    ALSOFT_DRIVERS=null "$1" >stdout.txt 2>stderr.txt &
    pid=$!
    trap 'kill -KILL $pid 2>/dev/null || true' EXIT
}

# fail MESSAGE: ends the script, naming what went wrong and showing the end of the example's
# standard error.
fail() {
    echo "FAIL: $*" >&2
    [ ! -s stderr.txt ] || { echo "--- the example's standard error:" >&2; tail -n 20 stderr.txt >&2; }
    exit 1
}

alive() { kill -0 "$pid" 2>/dev/null; }

# wait_for_window TITLE SECONDS: sets $window to the visible window titled exactly TITLE once
# it shows, failing when the example ends first or SECONDS pass without it.
wait_for_window() {
    local deadline=$((SECONDS + $2))
    window=
    until [ -n "$window" ]; do
        alive || fail "the example ended before its window appeared"
        [ $SECONDS -lt $deadline ] || fail "no window titled \"$1\" within $2 s"
        sleep 0.1
        window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    done
}

# close_example: presses the window's close button (WM_DELETE_WINDOW, as a window manager
# sends it) and expects the example to end within 20 s with status 0.
close_example() {
    "$E2E_PROBE" close "$window" || fail "could not send WM_DELETE_WINDOW"
    local deadline=$((SECONDS + 20)) status=0
    while alive && [ $SECONDS -lt $deadline ]; do
        sleep 0.1
    done
    alive && fail "the example still runs 20 s after its window was closed"
    wait "$pid" || status=$?
    [ $status -eq 0 ] || fail "the example ended with status $status"
    echo "closed, status 0"
}
