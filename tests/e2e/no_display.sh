#!/usr/bin/env bash
# No display: no_display.sh unset|nowhere, the game started with DISPLAY unset
# or naming a display that no server answers. It says in one line on its
# standard error that a display is needed and which one it tried, writes the
# same line to log.txt before closing the log, and exits with status 1.
source "$(dirname "$0")/lib.sh"

case ${1:?unset or nowhere} in
unset)
    display_env=(-u DISPLAY)
    tried="DISPLAY unset"
    ;;
nowhere)
    # A display number that no server of this machine uses.
    display_env=(DISPLAY=:4711)
    tried="DISPLAY=:4711"
    [ ! -e /tmp/.X11-unix/X4711 ] || fail "a server is listening on :4711"
    ;;
*) fail "unknown case: $1" ;;
esac

link_assets
status=0
(cd "$run_dir" && LD_PRELOAD="${E2E_GAME_PRELOAD:-}" ALSOFT_DRIVERS=null \
    timeout "$(scaled 30)" env "${display_env[@]}" "$QUILLMERE_BIN" >"$run_dir/stdout.txt" 2>"$run_dir/stderr.txt") ||
    status=$?
log "the game ended with exit status $status"
[ "$status" -eq 1 ] || fail "the game ended with exit status $status, not 1"

message="A graphical display is needed, but none could be opened ($tried)"
[ "$(cat "$run_dir/stderr.txt")" = "$message" ] ||
    fail "standard error is not the one line \"$message\" but: $(head -c 500 "$run_dir/stderr.txt")"
[ ! -s "$run_dir/stdout.txt" ] || fail "the game wrote to its standard output: $(head -c 200 "$run_dir/stdout.txt")"
entries=$(sed 's/^\[[^]]*\] //' "$run_dir/log.txt")
[ "$entries" = $'Log file created\n'"$message"$'\nClosing log file' ] ||
    fail "log.txt is not the message between its opening and closing entries: $(tr '\n' '|' <"$run_dir/log.txt")"
log "stderr and log.txt: \"$message\", then the log closed"
finish
