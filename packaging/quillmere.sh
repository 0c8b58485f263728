#!/bin/sh
# Starts Quillmere in a folder of the user's own, where it writes log.txt and reads its
# assets/ through a link to the installed data. The binary and the data are found from
# this launcher's own place, <root>/games/quillmere, so an unpacked package runs as well as
# an installed one.
#
# The game takes no arguments: the launcher answers --help and --version itself and refuses
# anything else with status 2. When its standard error is not a terminal (a start from a
# desktop menu), the game's standard error is appended to stderr.txt in the state folder,
# which is first cut to its last 64 KiB. One game runs in a state folder at a time: a second
# start while one runs is refused with status 1, so that it cannot empty the running game's
# log.txt or cut its stderr.txt.
set -eu

version=@PROJECT_VERSION@
# The most of stderr.txt kept from earlier runs, in bytes.
stderr_kept=65536

usage() {
    cat <<EOF
Usage: quillmere [--help | --version]

Starts Quillmere, a small 2D space shooter. The game takes no arguments.
It keeps its log (log.txt), and its error output when started without a
terminal (stderr.txt), in \$XDG_STATE_HOME/quillmere, by default
~/.local/state/quillmere. See quillmere(6) for the controls.

  --help     show this text and exit
  --version  show the version and exit
EOF
}

version_line() {
    printf 'quillmere %s\n' "$version"
}

# answer WHAT COMMAND: prints COMMAND's text on standard output and ends the launcher, with
# status 0, or with status 1 and the reason when standard output cannot take it (closed, or a
# full disk).
answer() {
    what=$1 reason=
    shift
    # cat's complaint is caught through the substitution while its text goes to standard output
    # through descriptor 3; a closed standard output already fails the 3>&1.
    if { reason=$("$@" | cat 2>&1 >&3 3>&-); } 2>/dev/null 3>&1; then
        exit 0
    fi
    reason=${reason##*: }
    printf 'quillmere: cannot write the %s to standard output: %s\n' "$what" \
        "${reason:-it is closed}" >&2
    exit 1
}

# shown TEXT: TEXT as it may be printed to a terminal, with every control character (the
# line ends and escape sequences among them) written out as \xHH instead.
shown() {
    printf '%s\n' "$1" | LC_ALL=C awk '
        BEGIN { for (i = 1; i < 256; i++) code[sprintf("%c", i)] = i }
        {
            if (NR > 1)
                printf "\\x0a"
            for (i = 1; i <= length($0); i++) {
                n = code[substr($0, i, 1)]
                next_n = code[substr($0, i + 1, 1)]
                # The C1 controls, in their UTF-8 form.
                if (n == 194 && next_n >= 128 && next_n < 160) {
                    printf "\\x%02x\\x%02x", n, next_n
                    i++
                } else if (n < 32 || n == 127)
                    printf "\\x%02x", n
                else
                    printf "%c", n
            }
        }'
}

if [ $# -eq 1 ]; then
    case $1 in
    --help) answer usage usage ;;
    --version) answer version version_line ;;
    esac
fi
if [ $# -gt 0 ]; then
    # The status says what happened even where standard error cannot take the words.
    {
        printf '%s' "quillmere: the game takes no arguments, not: $(shown "$*")"
        printf '\n%s\n' "Try 'quillmere --help' for more information."
    } >&2 || :
    exit 2
fi

fail() {
    printf 'quillmere: %s\n' "$*" >&2
    exit 1
}

launcher=$(readlink -f -- "$0")
root=$(dirname -- "$(dirname -- "$launcher")")
game=$root/lib/games/quillmere/quillmere
data=$root/share/games/quillmere/assets
[ -x "$game" ] || fail "the game is missing: no program $game"
[ -d "$data" ] || fail "the game's data is missing: no folder $data"

# XDG_STATE_HOME counts only when it is an absolute path.
case ${XDG_STATE_HOME:-} in
/*) state_home=$XDG_STATE_HOME ;;
*)
    [ -n "${HOME:-}" ] || fail "neither HOME nor XDG_STATE_HOME is set: nowhere to keep the game's log"
    state_home=$HOME/.local/state
    ;;
esac
state=$state_home/quillmere

# A new state folder is made whole beside its place and then moved there, so that a failure
# leaves no half-made folder behind.
if [ ! -d "$state" ]; then
    [ ! -e "$state" ] && [ ! -L "$state" ] || fail "cannot make the state folder $state: something else is there"
    mkdir -p -m 700 -- "$state_home" 2>/dev/null || fail "cannot make the state folder $state: cannot make $state_home"
    staging=$(mktemp -d -- "$state_home/.quillmere.XXXXXX" 2>/dev/null) ||
        fail "cannot make the state folder $state: $state_home is not writable"
    if ! ln -s -- "$data" "$staging/assets" || ! mv -T -- "$staging" "$state" 2>/dev/null; then
        rm -rf -- "$staging"
        # Another launch may have made it meanwhile.
        [ -d "$state" ] || fail "cannot make the state folder $state"
    fi
fi

# The link follows the data wherever this launcher is now.
if [ -L "$state/assets" ]; then
    if [ "$(readlink -- "$state/assets")" != "$data" ]; then
        ln -s -- "$data" "$state/.assets.new" && mv -T -- "$state/.assets.new" "$state/assets" ||
            fail "cannot point $state/assets at $data"
    fi
elif [ -e "$state/assets" ]; then
    fail "$state/assets is not a link to the game's data; move it away and start again"
else
    ln -s -- "$data" "$state/assets" || fail "cannot link $state/assets to $data"
fi

cd -- "$state" || fail "cannot enter the state folder $state"

# The game holds a lock on its state folder while it runs: the descriptor stays open through
# the exec below, so the lock goes only with the game. The folder itself is locked, not a file
# in it, so that a full disk cannot keep the lock from being taken. A file system that knows no
# locks leaves the game unguarded rather than unstarted.
locked=0
if (: <.) 2>/dev/null; then
    exec 9<.
    flock -n -E 75 9 2>/dev/null || locked=$?
fi
[ $locked -ne 75 ] ||
    fail "the game is already running in $state; this start is refused so as to leave that game's log.txt and stderr.txt whole"

# Started without a terminal, nobody would see the game's complaints (a missing asset, no
# audio device, no display): they go to stderr.txt beside log.txt instead. The file keeps
# only its last 64 KiB from earlier runs, cut at a line's start, and each run begins with a
# line of its own. Where stderr.txt cannot be written (not a file, or a full disk that refuses
# even that line), standard error stays as it was.
if [ ! -t 2 ] && { [ -f stderr.txt ] || [ ! -e stderr.txt ]; } && [ ! -L stderr.txt ]; then
    if [ -f stderr.txt ] && [ "$(wc -c <stderr.txt)" -gt $stderr_kept ]; then
        { tail -c $stderr_kept stderr.txt | sed 1d >.stderr.txt.new && mv -f .stderr.txt.new stderr.txt; } 2>/dev/null ||
            rm -f .stderr.txt.new
    fi
    if { printf '%s\n' "--- quillmere $version started $(date '+%Y-%m-%d %H:%M:%S')" >&3; } 3>>stderr.txt 2>/dev/null; then
        exec 2>>stderr.txt
    fi
fi
exec "$game"
