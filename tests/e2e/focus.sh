#!/usr/bin/env bash
# Keys let go in another window: in the game, Right is held (the ship spins),
# another application's window takes the focus and Right is released there, as
# after Alt+Tab. X brings that release to the other window, never to the game;
# the game must let go of the key when it loses the focus, so the ship's spin
# dies away. Back in the game, Right turns the ship again.
source "$(dirname "$0")/lib.sh"

start_display
link_assets
# The other application: xev, which prints every key event that reaches it.
xev -geometry 120x120+0+0 -name "Other window" -event keyboard -event focus >"$run_dir/xev.txt" 2>&1 &
xev_pid=$!
start_game
wait_window
wait_for_title
start_playing
pointer_to 1000 700
other=$(xdotool search --onlyvisible --name '^Other window$' | head -n1)
[ -n "$other" ] || fail "the other window did not appear"

# The ship stays at rest in the middle of the view; only its turning changes
# the box around it.
ship=(360 260 80 80)

# steady NAME SECONDS: takes pairs of shots 0.3 s apart until the box around
# the ship looks the same in both; fails after SECONDS.
steady() {
    local name=$1 deadline value=0 first later
    deadline=$(($(date +%s%N) / 1000000 + $(scaled "$2" | cut -d. -f1) * 1000))
    while :; do
        expect_alive "while waiting for the ship to hold still"
        first=$(screenshot "$name-a")
        sleep 0.3
        later=$(screenshot "$name-b")
        value=$(similarity "$later" "$first" "${ship[@]}")
        is_at_least "$value" 0.98 && break
        [ $(($(date +%s%N) / 1000000)) -lt "$deadline" ] ||
            fail "$name: the ship never held still (similarity of shots 0.3 s apart $value)"
    done
    log "$name: the ship holds still (similarity of shots 0.3 s apart $value)"
}

steady at-rest 5
before=$run_dir/at-rest-b.png
key_down Right
sleep 0.5
spinning=$(screenshot spinning)
is_below "$(similarity "$spinning" "$before" "${ship[@]}")" 0.95 || fail "holding Right did not turn the ship"

timeout 10 xdotool windowfocus --sync "$other" || fail "could not give the focus to the other window"
key_up Right
log "Right released with the focus on the other window"
# The spin dies away by a twentieth each frame: after 3 s it is too slow to see.
sleep "$(scaled 3)"
steady let-go 4
grep -A2 '^KeyRelease event' "$run_dir/xev.txt" | grep -q 'keysym 0x[0-9a-f]*, Right)' ||
    fail "the release of Right did not reach the other window"
after_release=$run_dir/let-go-b.png

focus_window
key_down Right
sleep 0.3
key_up Right
steady turned-again 4
is_below "$(similarity "$run_dir/turned-again-b.png" "$after_release" "${ship[@]}")" 0.95 ||
    fail "Right did not turn the ship after the focus came back"
log "back in the game, Right turned the ship"

kill "$xev_pid" 2>/dev/null || true
alt_f4
wait_exit
check_log 2
finish
