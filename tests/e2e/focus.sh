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
other=
other_found() {
    other=$(xdotool search --onlyvisible --name '^Other window$' 2>/dev/null | head -n1 || true)
    [ -n "$other" ]
}
wait_until 10 "the other window appearing" other_found

# The ship stays at rest in the middle of the view; only its turning changes
# the box around it.
ship=(360 260 80 80)
# A ship hit by enemy fire blinks out for a moment, and two shots taken while it is out look
# alike: a shot counts only when it shows the ship. Its body's colour (the player's palette's
# 'm' in tools/assetgen/ShipSheets.cpp) comes within 28 of no other picture's in any channel, so
# a box with many pixels of it shows the ship, whichever way it is turned: 120 of the box's
# 6,400 when it shows, none when it is out.
"$E2E_PROBE" compose "$run_dir/ship-body.png" 800x600:38,158,128,255 ||
    fail "cannot compose ship-body.png"
convert "$QUILLMERE_ASSETS/graphics/beetle.png" -crop 16x20+0+0 +repage "$run_dir/ship-frame.png" ||
    fail "cannot cut the ship's first frame from beetle.png"
# 30 of the frame's 320 pixels.
is_at_least "$(similarity "$run_dir/ship-frame.png" "$run_dir/ship-body.png" 0 0 16 20)" 0.09 ||
    fail "the ship's first frame is not painted with its body's colour"
shows_ship() {
    is_at_least "$(similarity "$1" "$run_dir/ship-body.png" "${ship[@]}")" 0.01
}

# steady NAME SECONDS: takes pairs of shots 0.3 s apart until both show the ship
# and the box around it looks the same in both; fails after SECONDS.
steady() {
    local name=$1 deadline value=0 first later
    deadline=$(deadline_after "$2")
    while :; do
        expect_alive "while waiting for the ship to hold still"
        first=$(screenshot "$name-a")
        sleep 0.3
        later=$(screenshot "$name-b")
        value=$(similarity "$later" "$first" "${ship[@]}")
        is_at_least "$value" 0.98 && shows_ship "$first" && shows_ship "$later" && break
        before "$deadline" ||
            fail "$name: the ship never held still in sight (similarity of shots 0.3 s apart $value)"
    done
    log "$name: the ship holds still (similarity of shots 0.3 s apart $value)"
}

steady at-rest 30
# Right is held until the ship has turned, however few frames the machine draws.
key_down Right
spun() {
    local shot
    shot=$(screenshot spinning)
    shows_ship "$shot" && is_below "$(similarity "$shot" "$run_dir/at-rest-b.png" "${ship[@]}")" 0.95
}
wait_until 8 "the ship turning while Right is held" spun
log "spinning: the ship turned"

focus "$other" || fail "could not give the focus to the other window"
key_up Right
log "Right released with the focus on the other window"
# The spin dies away by a twentieth each frame: after 3 s at the full frame rate it
# is too slow to see, and a machine that draws few frames a second takes that many
# times longer; a spin that goes on at full speed never holds still.
steady let-go 30
released_in_other() { grep -A2 '^KeyRelease event' "$run_dir/xev.txt" | grep -q 'keysym 0x[0-9a-f]*, Right)'; }
wait_until 5 "the release of Right reaching the other window" released_in_other
after_release=$run_dir/let-go-b.png

focus_window
# Held for twenty frames, however long the machine takes to draw them, Right turns the ship
# by some seventy degrees, spin included. Held until a screenshot showed the turn, it could
# spin the ship round to where it was on a machine slow to take one.
key_down Right
wait_for_frames 20
key_up Right
steady turned-again 30
turned=$(similarity "$run_dir/turned-again-b.png" "$after_release" "${ship[@]}")
is_below "$turned" 0.95 ||
    fail "Right did not turn the ship after the focus came back (similarity $turned to the ship before)"
log "back in the game, Right turned the ship (similarity $turned to the ship before)"

kill "$xev_pid" 2>/dev/null || true
alt_f4
wait_exit
check_log 2
finish
