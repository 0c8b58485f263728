#!/usr/bin/env bash
# play-bricks.sh GAME: plays the bricks example by script on this display (own_display.sh gives
# each run one of its own) and checks every step on screenshots, each by pixels that only the
# expected picture has there: the title; after Space, the play world with the paddle in the
# middle and a score of zero; with Right held, the paddle at the right wall; after Space again,
# the ball served and a score that is no longer zero. Each step waits until its picture shows,
# for 20 s at most. The window's close button then ends the game with status 0. The screenshots
# and the game's output stay in $EXAMPLE_OUT.
set -euo pipefail
: "${E2E_PROBE:?}" "${EXAMPLE_OUT:?}"
game=$1
rm -rf "$EXAMPLE_OUT"
mkdir -p "$EXAMPLE_OUT"
cd "$EXAMPLE_OUT"

ALSOFT_DRIVERS=null "$game" >stdout.txt 2>stderr.txt &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT
fail() {
    echo "FAIL: $*" >&2
    [ ! -s stderr.txt ] || { echo "--- the game's standard error:" >&2; tail -n 20 stderr.txt >&2; }
    exit 1
}
alive() { kill -0 "$pid" 2>/dev/null; }

deadline=$((SECONDS + 30))
window=
until [ -n "$window" ]; do
    alive || fail "the game ended before its window appeared"
    [ $SECONDS -lt $deadline ] || fail "no window titled \"vorn example: bricks\" within 30 s"
    sleep 0.1
    window=$(xdotool search --onlyvisible --name '^vorn example: bricks$' 2>/dev/null | head -n1 || true)
done
timeout 10 xdotool windowfocus --sync "$window" || fail "the window does not take the focus"

# The game's colours, as RRGGBB.
title_background=181030 title_letters=FABE3C play_background=0A1428 paddle=5AC8FA digit=F0F0F0

# is X Y COLOUR: whether the last screenshot has COLOUR at (X, Y).
is() { [ "$(convert shot.png -format "%[hex:p{$1,$2}]" info:)" = "$3" ]; }

# The score's six digits stand 16 pixels apart from x = 16: the middle of a digit is lit in every
# digit but 0, and its top-left corner in 0.
score_is_zero() {
    is 17 15 $digit || return 1
    for i in 0 1 2 3 4 5; do
        is $((21 + 16 * i)) 23 $play_background || return 1
    done
}
score_is_not_zero() {
    for i in 0 1 2 3 4; do
        ! is $((21 + 16 * i)) 23 $digit || return 0
    done
    return 1
}
title_shown() { is 400 30 $title_background && is 224 168 $title_letters; }
play_shown() { is 400 30 $play_background && is 400 567 $paddle && score_is_zero; }
paddle_at_right_wall() { is 736 567 $paddle && is 400 567 $play_background; }

# wait_for NAME CHECK: screenshots until CHECK holds, each kept as NAME.png at the end.
wait_for() {
    local deadline=$((SECONDS + 20))
    until
        alive || fail "the game ended while waiting for $1"
        timeout 20 import -silent -window "$window" shot.png || fail "no screenshot"
        $2
    do
        [ $SECONDS -lt $deadline ] || { cp shot.png "$1.png"; fail "no $1 within 20 s (see $1.png)"; }
        sleep 0.2
    done
    cp shot.png "$1.png"
    echo "seen: $1"
}

wait_for title title_shown
# A key is held until its effect shows: a press and release between two frames is no press.
xdotool keydown space
wait_for play play_shown
xdotool keyup space
xdotool keydown Right
wait_for paddle-right paddle_at_right_wall
xdotool keyup Right
xdotool keydown space
wait_for score score_is_not_zero
xdotool keyup space

"$E2E_PROBE" close "$window" || fail "could not send WM_DELETE_WINDOW"
deadline=$((SECONDS + 20))
while alive && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
done
alive && fail "the game still runs 20 s after its window was closed"
status=0
wait "$pid" || status=$?
[ $status -eq 0 ] || fail "the game ended with status $status"
echo "closed, status 0"
