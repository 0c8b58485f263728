#!/usr/bin/env bash
# Stop signals: stop_signal.sh SIGNAL WHERE, with SIGNAL TERM, INT or HUP (a
# service stop, Ctrl+C, a logout) sent on the title screen or in the game. The
# game ends as a window close would: status 0, its log closed properly.
source "$(dirname "$0")/lib.sh"

signal=${1:?TERM, INT or HUP}
where=${2:?title or game}

# A shell without job control starts its background jobs with SIGINT ignored,
# and the game rightly keeps an ignored signal ignored; a terminal's shell
# does not.
set -m
start_display
link_assets
start_game
wait_window
wait_for_title

worlds=1
if [ "$where" = game ]; then
    start_playing
    key_down Left
    sleep 0.3
    key_up Left
    worlds=2
fi

quit_requested=1
kill -"$signal" "$game_pid" || fail "could not send SIG$signal"
log "sent SIG$signal on the $where screen"
wait_exit
check_log "$worlds"
grep -q "\] Stopping on SIG$signal\$" "$run_dir/log.txt" || fail "log.txt does not say that SIG$signal stopped the game"
finish
