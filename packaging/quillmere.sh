#!/bin/sh
# Starts Quillmere in a folder of the user's own, where it writes log.txt and reads its
# assets/ through a link to the installed data. The binary and the data are found from
# this launcher's own place, <root>/games/quillmere, so an unpacked package runs as well as
# an installed one.
set -eu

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
exec "$game" "$@"
