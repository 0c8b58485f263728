#!/usr/bin/env bash
# The real launcher around the real game, in a state folder that works against them:
#   state_folder.sh full-disk     the state folder on a full file system (a small tmpfs in a
#                                 mount namespace of this run alone): the game starts all the
#                                 same, and says on the launcher's own standard error that it
#                                 cannot write its log
#   state_folder.sh second-start  a second start while the game runs: refused at once in one
#                                 line, and the running game's log.txt and stderr.txt stay whole
#   state_folder.sh log-KIND      log.txt is a fifo, a directory or a device (a link to
#                                 /dev/null): the game does not block, says so in stderr.txt,
#                                 and runs without a log
# Each game is played to its title screen and ended with Alt+F4, status 0.
# Set besides lib.sh's: LAUNCHER, the launcher as the build configured it.
set -euo pipefail
case=${1:?full-disk, second-start, log-fifo, log-directory or log-device}
if [ "$case" = full-disk ] && [ -z "${STATE_FOLDER_NAMESPACE:-}" ]; then
    if ! unshare -rm true 2>/dev/null; then
        echo "SKIP: no mount namespace can be made here (unshare -rm failed)"
        exit 77
    fi
    STATE_FOLDER_NAMESPACE=1 exec unshare -rm bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
: "${LAUNCHER:?}"

# A package laid out around the launcher, as the Debian package installs it.
root=$run_dir/root
mkdir -p "$root/games" "$root/lib/games/quillmere" "$root/share/games/quillmere"
cp "$LAUNCHER" "$root/games/quillmere"
chmod 755 "$root/games/quillmere"
# What a sanitizer build preloads goes to the game alone, not to the launcher's own tools.
if [ -n "${E2E_GAME_PRELOAD:-}" ]; then
    printf '#!/bin/sh\nLD_PRELOAD=%q exec %q "$@"\n' "$E2E_GAME_PRELOAD" "$QUILLMERE_BIN" \
        >"$root/lib/games/quillmere/quillmere"
    chmod 755 "$root/lib/games/quillmere/quillmere"
else
    ln -s "$QUILLMERE_BIN" "$root/lib/games/quillmere/quillmere"
fi
data=$root/share/games/quillmere/assets
ln -s "$QUILLMERE_ASSETS" "$data"
home=$run_dir/home
state=$home/.local/state/quillmere
mkdir -p "$home"

# make_state: the state folder as an earlier start left it.
make_state() {
    mkdir -p -m 700 "$state"
    ln -s "$data" "$state/assets"
}

# launch NAME: starts the launcher from / in the background, its output in NAME-out.txt and
# NAME-err.txt (files: not a terminal); game_pid is the game's, which the launcher becomes.
launch() {
    (cd / && exec env -u XDG_STATE_HOME HOME="$home" ALSOFT_DRIVERS=null \
        "$root/games/quillmere" >"$run_dir/$1-out.txt" 2>"$run_dir/$1-err.txt") &
    game_pid=$!
    log "launcher started ($1), pid $game_pid"
}

start_display
case $case in
full-disk)
    mount -t tmpfs -o size=512k,mode=700 tmpfs "$home"
    make_state
    dd if=/dev/zero of="$home/filler" bs=4k 2>/dev/null || true
    if printf x >>"$home/probe" 2>/dev/null; then
        fail "the file system still takes writes after the filler"
    fi
    launch game
    play_title_and_quit
    echo "the launcher's standard error:"
    cat "$run_dir/game-err.txt"
    grep -qxF 'Not writing "log.txt": writing failed (No space left on device); later entries may be lost' \
        "$run_dir/game-err.txt" || fail "the game did not say where the launcher's standard error went that its log cannot be written"
    [ ! -s "$state/stderr.txt" ] || fail "stderr.txt took something on a full disk: $(cat "$state/stderr.txt")"
    umount "$home"
    ;;
second-start)
    launch first
    wait_window
    first_pid=$game_pid
    status=0
    (cd / && env -u XDG_STATE_HOME HOME="$home" ALSOFT_DRIVERS=null timeout "$(scaled 10)" \
        "$root/games/quillmere" >"$run_dir/second-out.txt" 2>"$run_dir/second-err.txt") || status=$?
    log "the second start ended with status $status"
    cat "$run_dir/second-err.txt"
    [ $status -eq 1 ] || fail "the second start ended with status $status, not 1"
    [ "$(wc -l <"$run_dir/second-err.txt")" -eq 1 ] &&
        grep -q "^quillmere: the game is already running in $state" "$run_dir/second-err.txt" ||
        fail "the second start was not refused in one line"
    [ "$(xdotool search --onlyvisible --name '^Quillmere$' | wc -l)" -eq 1 ] ||
        fail "a second window opened"
    game_pid=$first_pid
    play_title_and_quit
    cp "$state/log.txt" "$run_dir/log.txt"
    check_log 1
    [ "$(grep -c '^--- quillmere ' "$state/stderr.txt")" -eq 1 ] ||
        fail "stderr.txt does not hold the one game's part alone: $(cat "$state/stderr.txt")"
    ;;
log-fifo | log-directory | log-device)
    kind=${case#log-}
    make_state
    case $kind in
    fifo) mkfifo "$state/log.txt" ;;
    directory) mkdir "$state/log.txt" ;;
    device) ln -s /dev/null "$state/log.txt" ;;
    esac
    declare -A described=([fifo]="a FIFO" [directory]="a directory" [device]="a character device")
    launch game
    play_title_and_quit
    echo "stderr.txt:"
    cat "$state/stderr.txt"
    grep -qxF "Not writing \"log.txt\": it is ${described[$kind]}, not a regular file; the game runs on without a log file" \
        "$state/stderr.txt" || fail "stderr.txt does not say that log.txt is ${described[$kind]}"
    [ "$(grep -c 'log\.txt' "$state/stderr.txt")" -eq 1 ] || fail "log.txt was reported more than once"
    case $kind in
    fifo) [ -p "$state/log.txt" ] || fail "log.txt is no longer a FIFO" ;;
    directory) [ -d "$state/log.txt" ] && [ -z "$(ls -A "$state/log.txt")" ] || fail "log.txt is no longer an empty directory" ;;
    device) [ "$(readlink "$state/log.txt")" = /dev/null ] || fail "log.txt is no longer the link to /dev/null" ;;
    esac
    ;;
*) fail "unknown case: $case" ;;
esac
finish
