#!/usr/bin/env bash
# The launcher's own behaviour, on a package laid out in a scratch folder around the launcher
# as the build configured it, with a stand-in for the game (no display needed):
#   launcher.sh help          --help prints its usage and status 0, and starts nothing
#   launcher.sh version       --version prints "quillmere VERSION" and status 0
#   launcher.sh arguments     anything else: status 2 and a refusal on standard error that shows
#                             the arguments as given, control characters escaped, the game not
#                             started and no state folder made
#   launcher.sh answer-unwritten  --help and --version into a full or a closed standard output:
#                             status 1 and the reason, nothing refused
#   launcher.sh stderr-file   without a terminal the game's standard error goes to stderr.txt in
#                             the state folder, cut to its last 64 KiB first; from a terminal it
#                             goes to the terminal; the game is started with no arguments
#   launcher.sh no-display    the real game without a display: status 1, its reason in stderr.txt
#   launcher.sh full-disk     the state folder on a full file system (a small tmpfs in a mount
#                             namespace of its own): the game still starts, its standard error goes
#                             where the launcher's went, and stderr.txt keeps what it held
#   launcher.sh second-start  a start while the game runs in the same state folder: status 1 and one
#                             line, the running game's log.txt and stderr.txt left whole; once it
#                             has ended the game starts again
set -euo pipefail
: "${LAUNCHER:?}" "${VERSION:?}" "${QUILLMERE_BIN:?}" "${E2E_OUT:?}"
case=${1:?help, version, arguments, answer-unwritten, stderr-file, no-display, full-disk or second-start}
# A full disk is a tmpfs of its own, mounted in a namespace of this run alone.
if [ "$case" = full-disk ] && [ -z "${LAUNCHER_TEST_NAMESPACE:-}" ]; then
    if ! unshare -rm true 2>/dev/null; then
        echo "SKIP: no mount namespace can be made here (unshare -rm failed)"
        exit 77
    fi
    LAUNCHER_TEST_NAMESPACE=1 exec unshare -rm bash "$0" "$@"
fi
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT/home" "$E2E_OUT/root/games" "$E2E_OUT/root/lib/games/quillmere" \
    "$E2E_OUT/root/share/games/quillmere/assets"
root=$E2E_OUT/root
home=$E2E_OUT/home
state=$home/.local/state/quillmere
cp "$LAUNCHER" "$root/games/quillmere"
chmod 755 "$root/games/quillmere"
# The stand-in game: says where it ran and with how many arguments, complains on standard
# error, and ends with the status in STAND_IN_STATUS. With STAND_IN_HOLD set it writes half a
# line to log.txt and waits for the file STAND_IN_HOLD before it ends that line and complains
# once more, as a game does that runs on.
cat >"$root/lib/games/quillmere/quillmere" <<'EOF'
#!/bin/sh
echo "started in $(pwd) with $# arguments" >>"$STAND_IN_RECORD"
echo "stand-in: no audio device could be opened"
echo "stand-in: complaint from the game" >&2
if [ -n "${STAND_IN_HOLD:-}" ]; then
    exec 4>log.txt
    printf 'stand-in log: first half' >&4
    while [ ! -e "$STAND_IN_HOLD" ]; do sleep 0.05; done
    printf ', second half\n' >&4
    echo "stand-in: complaint after the wait" >&2
fi
exit "${STAND_IN_STATUS:-0}"
EOF
chmod 755 "$root/lib/games/quillmere/quillmere"
export STAND_IN_RECORD=$E2E_OUT/started.txt

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# launch ARGS...: runs the launcher from / with HOME set and its output in out.txt and
# err.txt (files: not a terminal); sets status.
launch() {
    status=0
    (cd / && env -u XDG_STATE_HOME HOME="$home" DISPLAY= "$root/games/quillmere" "$@" \
        >"$E2E_OUT/out.txt" 2>"$E2E_OUT/err.txt") || status=$?
    echo "quillmere $*: status $status"
    sed 's/^/  out: /' "$E2E_OUT/out.txt"
    sed 's/^/  err: /' "$E2E_OUT/err.txt"
}
expect_nothing_started() {
    [ ! -e "$STAND_IN_RECORD" ] || fail "the game was started: $(cat "$STAND_IN_RECORD")"
    [ -z "$(ls -A "$home")" ] || fail "HOME is no longer empty: $(cd "$home" && find . | tr '\n' ' ')"
}

case $case in
help)
    launch --help
    [ $status -eq 0 ] || fail "--help ended with status $status"
    grep -q '^Usage: quillmere \[--help | --version\]$' "$E2E_OUT/out.txt" || fail "--help printed no usage line"
    grep -q 'takes no arguments' "$E2E_OUT/out.txt" || fail "--help does not say that the game takes no arguments"
    [ ! -s "$E2E_OUT/err.txt" ] || fail "--help wrote to standard error"
    expect_nothing_started
    ;;
version)
    launch --version
    [ $status -eq 0 ] || fail "--version ended with status $status"
    [ "$(cat "$E2E_OUT/out.txt")" = "quillmere $VERSION" ] || fail "--version printed \"$(cat "$E2E_OUT/out.txt")\""
    [ ! -s "$E2E_OUT/err.txt" ] || fail "--version wrote to standard error"
    expect_nothing_started
    ;;
arguments)
    refused=("--fullscreen" "-h" "-v" "level2.map" "" "--help --version" "--version extra" "--help=yes")
    for arguments in "${refused[@]}"; do
        if [ -z "$arguments" ]; then
            launch ""
        else
            # shellcheck disable=SC2086 # each entry is a list of arguments
            launch $arguments
        fi
        [ $status -eq 2 ] || fail "\"$arguments\" ended with status $status, not 2"
        [ ! -s "$E2E_OUT/out.txt" ] || fail "\"$arguments\" wrote to standard output"
        grep -q '^quillmere: the game takes no arguments' "$E2E_OUT/err.txt" ||
            fail "\"$arguments\" was not refused on standard error"
        grep -q -- "--help" "$E2E_OUT/err.txt" || fail "the refusal of \"$arguments\" does not point at --help"
        expect_nothing_started
    done
    # Arguments are shown as they came, never read as escapes or options of the shell's echo;
    # control characters are written out, so that none reaches the terminal.
    shown_as=(
        'abc\cdef' 'abc\cdef'
        '-n' '-n'
        $'red\e[31m' 'red\x1b[31m'
        $'two\nlines' 'two\x0alines'
        $'tab\there' 'tab\x09here'
        $'del\x7f' 'del\x7f'
        $'csi\xc2\x9b2J' 'csi\xc2\x9b2J'
        'planète' 'planète'
    )
    for ((i = 0; i < ${#shown_as[@]}; i += 2)); do
        launch "${shown_as[i]}"
        [ $status -eq 2 ] || fail "$(printf %q "${shown_as[i]}") ended with status $status, not 2"
        expected="quillmere: the game takes no arguments, not: ${shown_as[i + 1]}"
        [ "$(head -n1 "$E2E_OUT/err.txt")" = "$expected" ] ||
            fail "$(printf %q "${shown_as[i]}") was shown as $(head -n1 "$E2E_OUT/err.txt" | od -An -c)"
        [ "$(wc -l <"$E2E_OUT/err.txt")" -eq 2 ] || fail "$(printf %q "${shown_as[i]}") was refused on more than two lines"
        expect_nothing_started
    done
    ;;
answer-unwritten)
    # launch_to TARGET ARGS...: as launch, with standard output on TARGET ("closed" closes it).
    launch_to() {
        local target=$1
        shift
        status=0
        if [ "$target" = closed ]; then
            (cd / && env -u XDG_STATE_HOME HOME="$home" "$root/games/quillmere" "$@" >&- 2>"$E2E_OUT/err.txt") ||
                status=$?
        else
            (cd / && env -u XDG_STATE_HOME HOME="$home" "$root/games/quillmere" "$@" >"$target" 2>"$E2E_OUT/err.txt") ||
                status=$?
        fi
        echo "quillmere $* >$target: status $status"
        sed 's/^/  err: /' "$E2E_OUT/err.txt"
    }
    cases=(
        "--help /dev/full usage No space left on device"
        "--version /dev/full version No space left on device"
        "--help closed usage it is closed"
        "--version closed version it is closed"
    )
    for entry in "${cases[@]}"; do
        read -r option target what reason <<<"$entry"
        launch_to "$target" "$option"
        [ $status -eq 1 ] || fail "$option into $target ended with status $status, not 1"
        [ "$(cat "$E2E_OUT/err.txt")" = "quillmere: cannot write the $what to standard output: $reason" ] ||
            fail "$option into $target said: $(cat "$E2E_OUT/err.txt")"
        expect_nothing_started
    done
    ;;
stderr-file)
    # Earlier runs left 200 KiB of numbered lines.
    mkdir -p "$state"
    awk 'BEGIN { for (i = 1; i <= 5000; i++) printf "earlier line %05d %s\n", i, "0123456789012345678901" }' \
        >"$state/stderr.txt"
    [ "$(wc -c <"$state/stderr.txt")" -ge $((200 * 1024)) ] || fail "the earlier lines are too short"
    export STAND_IN_STATUS=3
    launch
    [ $status -eq 3 ] || fail "the launcher ended with status $status, not the game's 3"
    [ ! -s "$E2E_OUT/err.txt" ] || fail "the game's standard error reached the launcher's: $(cat "$E2E_OUT/err.txt")"
    grep -q 'no audio device' "$E2E_OUT/out.txt" || fail "the game's standard output did not stay the launcher's"
    [ "$(cat "$STAND_IN_RECORD")" = "started in $state with 0 arguments" ] ||
        fail "the game was started as: $(cat "$STAND_IN_RECORD")"
    size=$(wc -c <"$state/stderr.txt")
    echo "stderr.txt: $size bytes; first and last lines:"
    head -n1 "$state/stderr.txt"
    tail -n2 "$state/stderr.txt"
    [ "$size" -le $((64 * 1024 + 200)) ] || fail "stderr.txt holds $size bytes, more than 64 KiB and this run's lines"
    [ "$size" -ge $((60 * 1024)) ] || fail "stderr.txt kept only $size bytes of the earlier runs"
    head -n1 "$state/stderr.txt" | grep -qE '^earlier line [0-9]{5} 0123456789012345678901$' ||
        fail "stderr.txt does not start with a whole line: $(head -n1 "$state/stderr.txt")"
    grep -q '^earlier line 05000 ' "$state/stderr.txt" || fail "the latest earlier line was dropped"
    tail -n2 "$state/stderr.txt" | head -n1 | grep -qE "^--- quillmere $VERSION started [0-9]{4}-[0-9]{2}-[0-9]{2} " ||
        fail "this run's standard error does not start with a line of its own"
    [ "$(tail -n1 "$state/stderr.txt")" = "stand-in: complaint from the game" ] ||
        fail "stderr.txt does not end with the game's complaint"

    # From a terminal the game complains to it, and stderr.txt stays as it was.
    before=$(cksum <"$state/stderr.txt")
    rm -f "$STAND_IN_RECORD"
    script -qec "cd / && env -u XDG_STATE_HOME HOME='$home' DISPLAY= '$root/games/quillmere'" \
        "$E2E_OUT/terminal.txt" >/dev/null </dev/null || true
    echo "from a terminal:"
    cat "$E2E_OUT/terminal.txt"
    grep -q 'stand-in: complaint from the game' "$E2E_OUT/terminal.txt" ||
        fail "started from a terminal, the game's complaint did not reach it"
    [ "$(cksum <"$state/stderr.txt")" = "$before" ] || fail "started from a terminal, stderr.txt changed"
    [ -s "$STAND_IN_RECORD" ] || fail "started from a terminal, the game did not start"
    ;;
no-display)
    cp "$QUILLMERE_BIN" "$root/lib/games/quillmere/quillmere"
    launch
    [ $status -eq 1 ] || fail "without a display the launcher ended with status $status, not 1"
    [ ! -s "$E2E_OUT/err.txt" ] || fail "the game's standard error reached the launcher's: $(cat "$E2E_OUT/err.txt")"
    echo "stderr.txt:"
    cat "$state/stderr.txt"
    [ "$(wc -l <"$state/stderr.txt")" -ge 2 ] || fail "stderr.txt holds no reason after its first line"
    grep -qi 'display' "$state/stderr.txt" || fail "stderr.txt does not say that there is no display"
    ;;
full-disk)
    mount -t tmpfs -o size=256k,mode=700 tmpfs "$home"
    # A first start makes the state folder; earlier runs left stderr.txt at a whole number of
    # pages and larger than the launcher keeps, so that its cut has to write.
    launch
    [ $status -eq 0 ] || fail "the first start ended with status $status"
    awk 'BEGIN { for (i = 1; i <= 1280; i++) printf "earlier line %05d %044d\n", i, 0 }' >"$state/stderr.txt"
    [ $(($(wc -c <"$state/stderr.txt") % 4096)) -eq 0 ] || fail "the earlier stderr.txt does not fill whole pages"
    before=$(cksum <"$state/stderr.txt")
    dd if=/dev/zero of="$home/filler" bs=4k 2>/dev/null || true
    if printf x >>"$home/probe" 2>/dev/null; then
        fail "the file system still takes writes after the filler"
    fi
    rm -f "$STAND_IN_RECORD"
    export STAND_IN_STATUS=3
    launch
    [ $status -eq 3 ] || fail "on a full disk the launcher ended with status $status, not the game's 3"
    [ "$(cat "$STAND_IN_RECORD")" = "started in $state with 0 arguments" ] ||
        fail "on a full disk the game was started as: $(cat "$STAND_IN_RECORD" 2>/dev/null)"
    [ "$(cat "$E2E_OUT/err.txt")" = "stand-in: complaint from the game" ] ||
        fail "on a full disk the game's standard error did not go where the launcher's went: $(cat "$E2E_OUT/err.txt")"
    [ "$(cksum <"$state/stderr.txt")" = "$before" ] || fail "on a full disk stderr.txt lost what it held"
    [ ! -e "$state/.stderr.txt.new" ] || fail "the failed cut of stderr.txt was left behind"
    umount "$home"
    ;;
second-start)
    awk 'BEGIN { for (i = 1; i <= 5000; i++) printf "earlier line %05d %s\n", i, "0123456789012345678901" }' \
        >"$E2E_OUT/earlier.txt"
    mkdir -p "$state"
    cp "$E2E_OUT/earlier.txt" "$state/stderr.txt"
    (cd / && env -u XDG_STATE_HOME HOME="$home" DISPLAY= STAND_IN_HOLD="$E2E_OUT/release" \
        "$root/games/quillmere" >"$E2E_OUT/first-out.txt" 2>"$E2E_OUT/first-err.txt") &
    first=$!
    # A check that fails before the release must not leave the first game waiting for ever.
    trap 'touch "$E2E_OUT/release"' EXIT
    for _ in $(seq 200); do
        grep -q 'first half' "$state/log.txt" 2>/dev/null && break
        sleep 0.05
    done
    grep -q 'first half' "$state/log.txt" || fail "the first game did not start"
    first_stderr=$(cat "$state/stderr.txt")

    launch
    [ $status -eq 1 ] || fail "the second start ended with status $status, not 1"
    [ "$(wc -l <"$E2E_OUT/err.txt")" -eq 1 ] || fail "the second start was refused in more than one line"
    grep -q "^quillmere: the game is already running in $state" "$E2E_OUT/err.txt" ||
        fail "the second start was not refused as one already running"
    [ "$(wc -l <"$STAND_IN_RECORD")" -eq 1 ] || fail "a second game was started: $(cat "$STAND_IN_RECORD")"
    [ "$(cat "$state/stderr.txt")" = "$first_stderr" ] || fail "the second start changed stderr.txt"

    touch "$E2E_OUT/release"
    wait "$first" || fail "the first game ended with status $?"
    [ "$(cat "$state/log.txt")" = "stand-in log: first half, second half" ] ||
        fail "the first game's log.txt is not whole: $(cat "$state/log.txt")"
    tail -n3 "$state/stderr.txt" | head -n1 | grep -q "^--- quillmere $VERSION started " ||
        fail "the first game's part of stderr.txt does not begin with its own line"
    [ "$(tail -n2 "$state/stderr.txt")" = $'stand-in: complaint from the game\nstand-in: complaint after the wait' ] ||
        fail "the first game's standard error was lost from stderr.txt: $(tail -n3 "$state/stderr.txt")"
    [ ! -s "$E2E_OUT/first-err.txt" ] || fail "the first game's standard error reached the launcher's"

    # Once the first game has ended, the lock goes with it.
    launch
    [ $status -eq 0 ] || fail "a start after the first game ended gave status $status"
    [ "$(wc -l <"$STAND_IN_RECORD")" -eq 2 ] || fail "the start after the first game ended started nothing"
    ;;
*)
    echo "unknown case: $case" >&2
    exit 2
    ;;
esac
echo "launcher $case: as expected"
