#!/usr/bin/env bash
# The manual page against the game's sources: it has the sections a player looks for, names
# every key the game binds and every gamepad control it reads among its CONTROLS, its
# stderr.txt in FILES, and man renders it without a warning. The README's table of controls
# names the same keys.
set -euo pipefail
: "${SOURCE_DIR:?}"
page=$SOURCE_DIR/packaging/quillmere.6
readme=$SOURCE_DIR/README.md
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS ENVIRONMENT FILES "EXIT STATUS"; do
    grep -qx "\.SH \"\?$section\"\?" "$page" || fail "no section $section"
done

# section NAME: the page's source from .SH NAME to the next section.
section() { awk -v name="$1" '/^\.SH / { inside = ($0 == ".SH " name) ; next } inside' "$page"; }
# The headers of the CONTROLS items (the line after each .TP), with the markup taken out:
# "Left or A; left stick or D-pad left".
headers=$(section CONTROLS | awk 'after_tp { print; after_tp = 0 } /^\.TP/ { after_tp = 1 }' |
    sed -E 's/^\.BR? //; s/"//g; s/\\-/-/g')
keys_part=$(sed 's/;.*//' <<<"$headers")
pad_part=$(sed -n 's/^[^;]*; *//p' <<<"$headers")
echo "CONTROLS items:"
echo "$headers"

# Every key the game binds: Key::X and sf::Keyboard::X in the game, and the engine's Alt+F4.
keys=$(grep -rhoE '\bKey::[A-Za-z0-9]+|sf::Keyboard::[A-Za-z0-9]+' "$SOURCE_DIR/src" \
    "$SOURCE_DIR/Vorn/Vorn/System/Game.cpp" | sed 's/.*:://' | grep -vx Key | sort -u)
[ "$(wc -w <<<"$keys")" -ge 12 ] || fail "found only these keys in the sources: $keys"
for key in $keys; do
    [ "$key" = F4 ] && key=Alt+F4
    grep -qw -- "$key" <<<"$keys_part" || fail "the key $key is not among the CONTROLS"
    grep -qE "(^|[^A-Za-z0-9+])${key//+/\\+}([^A-Za-z0-9+]|$)" <(grep '^| ' "$readme") ||
        fail "the key $key is not in the README's table of controls"
done

# Every gamepad control the game reads, by the engine's names, and its buttons by number.
declare -A pad_words=([LeftStickX]="left stick" [LeftStickY]="left stick" [DirectionPadX]="D-pad"
    [RightTrigger]="right trigger")
for axis in $(grep -ohE 'Controller::[A-Za-z]+' "$SOURCE_DIR/src/Space/Gamepad.cpp" | sed 's/.*:://' | sort -u); do
    [ -n "${pad_words[$axis]:-}" ] || { fail "the gamepad's $axis has no words here: add them and document it"; continue; }
    grep -qi -- "${pad_words[$axis]}" <<<"$pad_part" || fail "the gamepad's ${pad_words[$axis]} is not among the CONTROLS"
done
for button in $(sed -nE 's/.*static constexpr unsigned [a-z]+Button = ([0-9]+);.*/\1/p' \
    "$SOURCE_DIR/src/Space/Gamepad.hpp"); do
    grep -q "button $button" <<<"$pad_part" || fail "the gamepad's button $button is not among the CONTROLS"
done

section ENVIRONMENT | grep -q '^\.B XDG_STATE_HOME$' || fail "ENVIRONMENT does not name XDG_STATE_HOME"
section ENVIRONMENT | grep -q '^\.B HOME$' || fail "ENVIRONMENT does not name HOME"
section ENVIRONMENT | grep -q '^\.B DISPLAY$' || fail "ENVIRONMENT does not name DISPLAY"
section FILES | grep -q 'quillmere/stderr\.txt$' || fail "FILES does not name stderr.txt"
section FILES | grep -q 'quillmere/log\.txt$' || fail "FILES does not name log.txt"
for code in 0 1 2; do
    section "EXIT STATUS" | grep -qx "\.B $code" || fail "EXIT STATUS does not give status $code"
done
grep -q 'destroyed' <(section "END OF THE GAME") || fail "the page does not say that the ship's destruction ends the game"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
exit $status
