#!/usr/bin/env bash
# The package as a user meets it: unpacked into a folder of its own, its launcher started
# from / with an empty HOME, as a desktop menu would. The title screen appears, Alt+F4 ends
# the game with status 0, and the state folder under HOME holds the link to the data, a
# complete log and the game's standard error (the launcher's own is not a terminal here, and
# stays empty). Started again after the unpacked folder moved, the link follows it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${PACKAGE_DIR:?}" "${E2E_OUT:?}"
deb=$(ls "$PACKAGE_DIR"/quillmere_*.deb)
export QUILLMERE_BIN=$E2E_OUT/root/usr/games/quillmere
export QUILLMERE_ASSETS=$E2E_OUT/root/usr/share/games/quillmere/assets
source "$here/../e2e/lib.sh"

dpkg-deb -x "$deb" "$run_dir/root"
home=$run_dir/home
mkdir "$home"
state=$home/.local/state/quillmere
start_display

# play_once ROOT: starts ROOT's launcher from /, checks the title screen, quits with Alt+F4.
play_once() {
    local launcher=$1/usr/games/quillmere
    (cd / && env -u XDG_STATE_HOME HOME="$home" ALSOFT_DRIVERS=null \
        "$launcher" >"$run_dir/stdout.txt" 2>"$run_dir/stderr.txt") &
    game_pid=$!
    log "launcher $launcher started from /, pid $game_pid, HOME $home"
    play_title_and_quit
    quit_requested=

    local data
    data=$(readlink -f "$1")/usr/share/games/quillmere/assets
    [ -L "$state/assets" ] || fail "$state/assets is not a link"
    [ "$(readlink "$state/assets")" = "$data" ] ||
        fail "$state/assets points at $(readlink "$state/assets"), not at $data"
    rm -f "$run_dir/log.txt"
    cp "$state/log.txt" "$run_dir/log.txt"
    check_log 1
    [ ! -s "$run_dir/stderr.txt" ] || fail "the game's standard error reached the launcher's: $(cat "$run_dir/stderr.txt")"
    runs=$((runs + 1))
    [ "$(grep -c '^--- quillmere ' "$state/stderr.txt")" -eq $runs ] ||
        fail "$state/stderr.txt does not begin one part for each of the $runs runs: $(cat "$state/stderr.txt")"
}
runs=0

play_once "$run_dir/root"
# HOME holds the state folder and nothing else.
listing=$(cd "$home" && find . | sort | tr '\n' ' ')
[ "$listing" = ". ./.local ./.local/state ./.local/state/quillmere ./.local/state/quillmere/assets ./.local/state/quillmere/log.txt ./.local/state/quillmere/stderr.txt " ] ||
    fail "HOME holds $listing"
[ "$(stat -c %a "$state")" = 700 ] || fail "the state folder is readable by others: mode $(stat -c %a "$state")"

mv "$run_dir/root" "$run_dir/moved"
QUILLMERE_ASSETS=$run_dir/moved/usr/share/games/quillmere/assets
play_once "$run_dir/moved"
finish
