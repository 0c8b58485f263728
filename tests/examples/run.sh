#!/usr/bin/env bash
# run.sh EXAMPLE TITLE: an example as a new user starts it, on this display (own_display.sh
# gives each run one of its own). Its window, found by TITLE, shows more than a blank picture
# (three colours at least) within 30 s; the example keeps running for two seconds more, and
# ends with status 0 once the window's close button is pressed (WM_DELETE_WINDOW, as a window
# manager sends it). The last screenshot and the example's output stay in $EXAMPLE_OUT.
set -euo pipefail
: "${E2E_PROBE:?}" "${EXAMPLE_OUT:?}"
# shellcheck source=tests/examples/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
example=$1 title=$2

start_example "$example"
deadline=$((SECONDS + 30))
wait_for_window "$title" 30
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
close_example
