#!/usr/bin/env bash
# The launcher's own behaviour, on a package laid out in a scratch folder around the launcher
# as the build configured it, with a stand-in for the game (no display needed):
#   launcher.sh help          --help prints its usage and status 0, and starts nothing
#   launcher.sh version       --version prints "quillmere VERSION" and status 0
#   launcher.sh arguments     anything else: status 2 and a refusal on standard error, the
#                             game not started and no state folder made
#   launcher.sh stderr-file   without a terminal the game's standard error goes to stderr.txt in
#                             the state folder, cut to its last 64 KiB first; from a terminal it
#                             goes to the terminal; the game is started with no arguments
#   launcher.sh no-display    the real game without a display: status 1, its reason in stderr.txt
set -euo pipefail
: "${LAUNCHER:?}" "${VERSION:?}" "${QUILLMERE_BIN:?}" "${E2E_OUT:?}"
case=${1:?help, version, arguments, stderr-file or no-display}
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT/home" "$E2E_OUT/root/games" "$E2E_OUT/root/lib/games/quillmere" \
    "$E2E_OUT/root/share/games/quillmere/assets"
root=$E2E_OUT/root
home=$E2E_OUT/home
state=$home/.local/state/quillmere
cp "$LAUNCHER" "$root/games/quillmere"
chmod 755 "$root/games/quillmere"
# The stand-in game: says where it ran and with how many arguments, complains on standard
# error, and ends with the status in STAND_IN_STATUS.
cat >"$root/lib/games/quillmere/quillmere" <<'EOF'
#!/bin/sh
echo "started in $(pwd) with $# arguments" >>"$STAND_IN_RECORD"
echo "stand-in: no audio device could be opened"
echo "stand-in: complaint from the game" >&2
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
*)
    echo "unknown case: $case" >&2
    exit 2
    ;;
esac
echo "launcher $case: as expected"
