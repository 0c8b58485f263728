#!/usr/bin/env bash
# Quitting: quit.sh HOW WHERE, with HOW alt-f4 or close-button (a WM_DELETE_WINDOW
# message, as a window manager sends for the title bar's close button) and WHERE
# title (on the title screen) or game (after starting the game). Either way the
# program ends with status 0 and closes its log properly.
source "$(dirname "$0")/lib.sh"

how=${1:?alt-f4 or close-button}
where=${2:?title or game}

start_display
link_assets
start_game
wait_window
check_title_and_size
wait_for_title

worlds=1
if [ "$where" = game ]; then
    start_playing
    # A moment of play, so that quitting meets a running game: thrust, turn and fire.
    key_down Up
    key_down Left
    sleep 0.3
    tap space
    key_up Left
    key_up Up
    sleep 0.3
    worlds=2
fi

case $how in
alt-f4)
    # F4 alone, and Alt alone, are ordinary keys: the game draws on after them.
    tap F4
    tap Alt_L
    if [ "$where" = title ]; then
        # The pointer, moved onto Play and away again after the keys, is drawn
        # by a frame that came after the one that handled them.
        expected_title "$run_dir/expected-title-highlighted.png" active
        point_at_play
        wait_for_screen after-keys-hover "$run_dir/expected-title-highlighted.png" 0 0 800 600 0.97
        pointer_to 50 50
        wait_for_screen after-keys "$run_dir/expected-title.png" 0 0 800 600 0.97
    else
        wait_for_frames 3
    fi
    expect_alive "on F4 or Alt pressed alone"
    alt_f4
    ;;
close-button)
    quit_requested=1
    "$E2E_PROBE" close "$window" || fail "could not send WM_DELETE_WINDOW"
    ;;
*) fail "unknown way of quitting: $how" ;;
esac
log "quit with $how on the $where screen"
wait_exit
check_log "$worlds"
finish
