#!/usr/bin/env bash
# The launcher's refusals: refuse.sh CASE, with CASE one of
#   no-state-folder   XDG_STATE_HOME lies beneath a plain file, so no folder can be made there
#   state-is-a-file   the state folder's place is taken by a plain file
#   no-data           the unpacked package lost its data folder
# Each ends with status 1 and one line on standard error naming the problem, and leaves
# HOME and the state folder's place as they were.
set -euo pipefail
: "${PACKAGE_DIR:?}" "${E2E_OUT:?}"
case=${1:?no-state-folder, state-is-a-file or no-data}
deb=$(ls "$PACKAGE_DIR"/quillmere_*.deb)
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT/home"
dpkg-deb -x "$deb" "$E2E_OUT/root"
home=$E2E_OUT/home
environment=(env -u XDG_STATE_HOME HOME="$home")

case $case in
no-state-folder)
    echo x >"$E2E_OUT/plain"
    environment=(env HOME="$home" XDG_STATE_HOME="$E2E_OUT/plain/state")
    expected="cannot make the state folder"
    ;;
state-is-a-file)
    mkdir -p "$home/.local/state"
    echo x >"$home/.local/state/quillmere"
    expected="cannot make the state folder"
    ;;
no-data)
    rm -rf "$E2E_OUT/root/usr/share/games/quillmere/assets"
    expected="the game's data is missing"
    ;;
*)
    echo "unknown case: $case" >&2
    exit 2
    ;;
esac
before=$(cd "$E2E_OUT" && find . -path ./root -prune -o -printf '%p %y %s\n' | sort)

status=0
(cd / && "${environment[@]}" DISPLAY= "$E2E_OUT/root/usr/games/quillmere" >"$E2E_OUT/stdout.txt" 2>"$E2E_OUT/stderr.txt") || status=$?
echo "status $status, standard error: $(cat "$E2E_OUT/stderr.txt")"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ $status -eq 1 ] || fail "the launcher ended with status $status, not 1"
[ "$(wc -l <"$E2E_OUT/stderr.txt")" -eq 1 ] || fail "standard error is not one line"
grep -q "^quillmere: $expected" "$E2E_OUT/stderr.txt" || fail "standard error does not say \"$expected\""
after=$(cd "$E2E_OUT" && find . -path ./root -prune -o -path ./stdout.txt -prune -o -path ./stderr.txt -prune -o -printf '%p %y %s\n' | sort)
[ "$before" = "$after" ] || fail "the launcher changed the folders: $(diff <(echo "$before") <(echo "$after") || true)"
