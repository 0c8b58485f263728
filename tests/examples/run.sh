#!/usr/bin/env bash
# run.sh EXAMPLE TITLE: an example as a new user starts it, on this display (own_display.sh
# gives each run one of its own). Its window, found by TITLE, shows more than a blank picture
# (three colours at least) within 30 s; the example keeps running for two seconds more, and
# ends with status 0 once the window's close button is pressed (WM_DELETE_WINDOW, as a window
# manager sends it). The last screenshot and the example's output stay in $EXAMPLE_OUT.
set -euo pipefail
: "${E2E_PROBE:?}" "${EXAMPLE_OUT:?}"
example=$1 title=$2
rm -rf "$EXAMPLE_OUT"
mkdir -p "$EXAMPLE_OUT"
cd "$EXAMPLE_OUT"

ALSOFT_DRIVERS=null "$example" >stdout.txt 2>stderr.txt &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT
fail() {
    echo "FAIL: $*" >&2
    [ ! -s stderr.txt ] || { echo "--- the example's standard error:" >&2; tail -n 20 stderr.txt >&2; }
    exit 1
}
alive() { kill -0 "$pid" 2>/dev/null; }

deadline=$((SECONDS + 30))
window=
until [ -n "$window" ]; do
    alive || fail "the example ended before its window appeared"
    [ $SECONDS -lt $deadline ] || fail "no window titled \"$title\" within 30 s"
    sleep 0.1
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
done
shown=$SECONDS

colours=0
until [ "$colours" -ge 3 ]; do
    [ $SECONDS -lt $deadline ] || fail "the window shows $colours colours after 30 s"
    sleep 0.2
    alive || fail "the example ended by itself"
    timeout 20 import -silent -window "$window" shot.png || fail "no screenshot"
    colours=$(convert shot.png -format %k info:)
done
echo "the window shows $colours colours"

sleep $((shown + 2 - SECONDS > 0 ? shown + 2 - SECONDS : 0))
alive || fail "the example ended by itself"
"$E2E_PROBE" close "$window" || fail "could not send WM_DELETE_WINDOW"
deadline=$((SECONDS + 20))
while alive && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
done
alive && fail "the example still runs 20 s after its window was closed"
status=0
wait "$pid" || status=$?
[ $status -eq 0 ] || fail "the example ended with status $status"
echo "closed, status 0"
