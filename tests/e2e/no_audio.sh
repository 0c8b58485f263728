#!/usr/bin/env bash
# A machine without any audio device (OpenAL is given a driver that does not
# exist): the game says so in one line, plays on in silence, writes next to
# nothing more to its standard error, and ends with status 0 on Alt+F4 with its
# log closed properly.
source "$(dirname "$0")/lib.sh"

audio_drivers=no-such-driver
start_display
link_assets
start_game
wait_window
check_title_and_size
wait_for_title
start_playing

# Processor time the game takes (user and system, in clock ticks) and its standard error's size.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
errors_before=$(stat -c %s "$run_dir/stderr.txt")
ticks_before=$(cpu_ticks)
seconds_before=$EPOCHREALTIME

# Play as a player would: thrust (the engine sound), turn, fire (the shot sound), brake.
key_down Up
for turn in Right Left Right; do
    key_down "$turn"
    sleep 0.3
    key_up "$turn"
    tap space
    sleep 0.2
done
key_up Up
tap Down
for i in 1 2 3 4 5; do
    tap space
    sleep 0.25
done
# The shots fly: two frames drawn after the keys show them handled.
wait_for_frames 2
expect_alive "while playing without sound"

ticks=$(($(cpu_ticks) - ticks_before))
seconds=$(minus "$EPOCHREALTIME" "$seconds_before")
errors=$(($(stat -c %s "$run_dir/stderr.txt") - errors_before))
threads=$(ls "/proc/$game_pid/task" | wc -l)
log "while playing for $seconds s: $errors bytes more on the standard error, $ticks clock ticks of processor time ($(getconf CLK_TCK) a second), $threads threads"

alt_f4
wait_exit
check_log 2

said=$(grep -c '^No audio device could be opened' "$run_dir/stderr.txt" || true)
[ "$said" -eq 1 ] || fail "the missing audio device was reported $said times on the standard error, not once"
[ "$errors" -le 1024 ] || fail "the game wrote $errors bytes to its standard error while playing without sound"
total=$(stat -c %s "$run_dir/stderr.txt")
[ "$total" -le 4096 ] || fail "the game wrote $total bytes to its standard error in all"
log "the standard error holds $total bytes, the missing device said once"
finish
