#!/usr/bin/env bash
# The game's window on a screen of a given size, as a desktop sees it: window.sh WIDTHxHEIGHT.
# The 800 x 600 window opens centred on the screen by its width and height: wholly on the screen
# when it fits, with its top-left corner on it when it does not (xwininfo). It tells the desktop
# whose it is (xprop): its class WM_CLASS "quillmere", "Quillmere" (the menu entry's
# StartupWMClass), its process _NET_WM_PID (with WM_CLIENT_MACHINE), and the game's icon
# _NET_WM_ICON, pixel for pixel the generated assets/graphics/icon.png.
source "$(dirname "$0")/lib.sh"

size=${1:?WIDTHxHEIGHT}
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || fail "not a screen size: $size"

start_display "$size"
link_assets
start_game
wait_window

geometry=$(xwininfo -id "$window")
x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
width=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
height=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
log "screen ${screen_width} x ${screen_height}: window $width x $height at ($x,$y)"
[ "$width" = 800 ] && [ "$height" = 600 ] || fail "the window is $width x $height, not 800 x 600"

centred() { local room=$(($1 - $2)); echo $((room > 0 ? room / 2 : 0)); }
expected_x=$(centred "$screen_width" 800)
expected_y=$(centred "$screen_height" 600)
[ "$x" -eq "$expected_x" ] && [ "$y" -eq "$expected_y" ] ||
    fail "the window opened at ($x,$y), not centred at ($expected_x,$expected_y)"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] || fail "the window's top-left corner ($x,$y) is off the screen"
if [ "$screen_width" -ge 800 ] && [ "$screen_height" -ge 600 ]; then
    [ $((x + 800)) -le "$screen_width" ] && [ $((y + 600)) -le "$screen_height" ] ||
        fail "the window at ($x,$y) reaches past the screen's edge"
    log "the whole window lies on the screen"
else
    log "the screen is smaller than the window; its top-left corner lies on it"
fi

# property NAME: the window's property as xprop prints it, without its type.
property() { xprop -id "$window" -notype "$1"; }
class=$(property WM_CLASS)
[ "$class" = 'WM_CLASS = "quillmere", "Quillmere"' ] || fail "the window's class is: $class"
pid=$(property _NET_WM_PID)
[ "$pid" = "_NET_WM_PID = $game_pid" ] || fail "the window's process is \"$pid\", not the game's $game_pid"
machine=$(property WM_CLIENT_MACHINE)
[ "$machine" = "WM_CLIENT_MACHINE = \"$(hostname)\"" ] || fail "the window's machine is: $machine"
log "xprop: $class; $pid; $machine"

# The icon's numbers, width and height first, as the probe prints the generated picture's.
icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c ' $0+' _NET_WM_ICON)
expected_icon=$("$E2E_PROBE" icon-cardinals "$QUILLMERE_ASSETS/graphics/icon.png") ||
    fail "cannot read assets/graphics/icon.png"
[ "$icon" = "_NET_WM_ICON $expected_icon" ] ||
    fail "the window's icon is not assets/graphics/icon.png: it begins $(cut -c1-80 <<<"$icon")"
read -r icon_width icon_height < <(picture_size "$QUILLMERE_ASSETS/graphics/icon.png")
log "xprop: _NET_WM_ICON holds assets/graphics/icon.png, $icon_width x $icon_height pixels"

alt_f4
wait_exit
finish
