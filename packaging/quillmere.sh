#!/bin/sh
# Starts Quillmere in a folder of the user's own, where it writes log.txt and reads its
# assets/ through a link to the installed data. The binary and the data are found from
# this launcher's own place, <root>/games/quillmere, so an unpacked package runs as well as
# an installed one.
#
# The game takes no arguments: the launcher answers --help and --version itself and refuses
# anything else with status 2. When its standard error is not a terminal (a start from a
# desktop menu), the game's standard error is appended to stderr.txt in the state folder,
# which is first cut to its last 64 KiB.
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

if [ $# -gt 0 ]; then
    case $1 in
    --help) [ $# -eq 1 ] && usage && exit 0 ;;
    --version) [ $# -eq 1 ] && echo "quillmere $version" && exit 0 ;;
    esac
    echo "quillmere: the game takes no arguments, not: $*" >&2
    echo "Try 'quillmere --help' for more information." >&2
    exit 2
fi

fail() {
    echo "quillmere: $*" >&2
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

# Started without a terminal, nobody would see the game's complaints (a missing asset, no
# audio device, no display): they go to stderr.txt beside log.txt instead. The file keeps
# only its last 64 KiB from earlier runs, cut at a line's start, and each run begins with a
# line of its own. Where stderr.txt cannot be written, standard error stays as it was.
if [ ! -t 2 ] && { [ -f stderr.txt ] || [ ! -e stderr.txt ]; } && [ ! -L stderr.txt ]; then
    if [ -f stderr.txt ] && [ "$(wc -c <stderr.txt)" -gt $stderr_kept ]; then
        tail -c $stderr_kept stderr.txt | sed 1d >.stderr.txt.new && mv -f .stderr.txt.new stderr.txt ||
            rm -f .stderr.txt.new
    fi
    if (: >>stderr.txt) 2>/dev/null; then
        exec 2>>stderr.txt
        echo "--- quillmere $version started $(date '+%Y-%m-%d %H:%M:%S')" >&2
    fi
fi
exec "$game"
