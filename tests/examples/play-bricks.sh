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
# shellcheck source=tests/examples/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
game=$1

start_example "$game"
wait_for_window "vorn example: bricks" 30
timeout 10 xdotool windowfocus --sync "$window" || fail "the window does not take the focus"

# The game's colours, as RRGGBB.
title_background=181030 title_letters=FABE3C play_background=0A1428 paddle=5AC8FA digit=F0F0F0

# The score's six digits stand 16 pixels apart from x = 16: the middle of a digit is lit in every
# digit but 0, and its top-left corner in 0.
digit_middles=()
for i in 0 1 2 3 4 5; do
    digit_middles+=("$((21 + 16 * i)),23")
done

# Every pixel that a check below looks at, read from each screenshot at once.
points=("17,15" "${digit_middles[@]}" "400,30" "224,168" "400,567" "736,567")
declare -A pixel
read_pixels() {
    local format='' point line i
    local -a colours
    for point in "${points[@]}"; do
        format+="%[hex:p{$point}] "
    done
    line=$(convert shot.png -format "$format" info:) || fail "cannot read shot.png"
    read -r -a colours <<<"$line"
    [ ${#colours[@]} -eq ${#points[@]} ] || fail "read ${#colours[@]} of ${#points[@]} pixels"
    pixel=()
    for i in "${!points[@]}"; do
        pixel[${points[i]}]=${colours[i]}
    done
}

# is X Y COLOUR: whether the last screenshot has COLOUR at (X, Y), one of the points above.
is() {
    [ -n "${pixel[$1,$2]:-}" ] || fail "($1, $2) is not among the pixels read"
    [ "${pixel[$1,$2]}" = "$3" ]
}

score_is_zero() {
    local point
    is 17 15 $digit || return 1
    for point in "${digit_middles[@]}"; do
        is "${point%,*}" "${point#*,}" $play_background || return 1
    done
}
# Any digit lit in its middle, the units too, so that the check holds whatever a brick scores.
score_is_not_zero() {
    local point
    for point in "${digit_middles[@]}"; do
        ! is "${point%,*}" "${point#*,}" $digit || return 0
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
        read_pixels
        $2
    do
        [ $SECONDS -lt $deadline ] || { cp shot.png "$1.png"; fail "no $1 within 20 s (see $1.png)"; }
        sleep 0.2
    done
    cp shot.png "$1.png"
    echo "seen: $1"
}

wait_for title title_shown
# Space is tapped, as a player taps it: the game counts a press even when the key is up again
# before the frame looks. Right moves the paddle only while it is down, so it is held.
xdotool key space
wait_for play play_shown
xdotool keydown Right
wait_for paddle-right paddle_at_right_wall
xdotool keyup Right
xdotool key space
wait_for score score_is_not_zero

close_example
