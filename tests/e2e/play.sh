#!/usr/bin/env bash
# A whole game as a player meets it: the title screen and its play button, the
# start of the game, its display, music, flight, minimap and gun, and Alt+F4.
source "$(dirname "$0")/lib.sh"

graphics=$QUILLMERE_ASSETS/graphics

start_display
link_assets
start_game
wait_window
check_title_and_size

read -r button_w button_h < <(picture_size "$graphics/mainmenu_playbutton_inactive.png")
expected_title "$run_dir/expected-title.png" inactive
expected_title "$run_dir/expected-title-highlighted.png" active
button=("$button_x" "$button_y" "$button_w" "$button_h")
# Both button pictures must be told apart for the highlight checks to mean anything.
is_below "$(similarity "$run_dir/expected-title-highlighted.png" "$run_dir/expected-title.png" "${button[@]}")" 0.8 ||
    fail "the idle and highlighted button pictures look alike; the highlight cannot be checked"

# The title screen: background with the idle button, pointer away from it.
pointer_to 50 50
wait_for_screen title "$run_dir/expected-title.png" 0 0 800 600 0.97

# The highlight follows the pointer, strictly inside the button's box: each
# position shows the opposite state to the one before, so every match is a change.
right=$((button_x + button_w))
bottom=$((button_y + button_h))
middle_x=$((button_x + button_w / 2))
middle_y=$((button_y + button_h / 2))
hover_cases=(
    # name             x                 y                 state
    "centre            $middle_x         $middle_y         highlighted"
    "left-edge         $button_x         $middle_y         idle"
    "inside-left       $((button_x + 1)) $middle_y         highlighted"
    "right-edge        $right            $middle_y         idle"
    "inside-right      $((right - 1))    $middle_y         highlighted"
    "top-edge          $middle_x         $button_y         idle"
    "inside-top        $middle_x         $((button_y + 1)) highlighted"
    "bottom-edge       $middle_x         $bottom           idle"
    "inside-bottom     $middle_x         $((bottom - 1))   highlighted"
    "away              700               100               idle"
)
for case in "${hover_cases[@]}"; do
    read -r name x y state <<<"$case"
    pointer_to "$x" "$y"
    if [ "$state" = highlighted ]; then
        wait_for_screen "hover-$name" "$run_dir/expected-title-highlighted.png" 0 0 800 600 0.97
    else
        wait_for_screen "hover-$name" "$run_dir/expected-title.png" 0 0 800 600 0.97
    fi
done

# Presses that must not start the game: outside the button with either button,
# and a press that began outside and is held while the pointer moves onto it.
pointer_to 100 100
click 1
click 3
pointer_to 600 550
xdotool mousedown 1
sleep 0.1
pointer_to "$middle_x" "$middle_y"
sleep 0.5
xdotool mouseup 1
wait_for_screen pressed-outside "$run_dir/expected-title-highlighted.png" 0 0 800 600 0.97
# A game started by the press or its release is added to the game's worlds in the
# frame after the one that handled them. The pointer, moved away and back, shows two
# frames drawn after the release; by the second the log tells whether a game began.
pointer_to 50 50
wait_for_screen released-away "$run_dir/expected-title.png" 0 0 800 600 0.97
pointer_to "$middle_x" "$middle_y"
wait_for_screen released-back "$run_dir/expected-title-highlighted.png" 0 0 800 600 0.97
worlds=$(grep -c '\] Adding game world to stack$' "$run_dir/log.txt" || true)
[ "$worlds" -eq 1 ] || fail "a press that began outside the button started the game ($worlds game worlds in the log)"
pointer_to 50 50
wait_for_screen still-title "$run_dir/expected-title.png" 0 0 800 600 0.97

# The press on the button starts the game.
pointer_to "$middle_x" "$middle_y"
wait_for_screen before-start "$run_dir/expected-title-highlighted.png" 0 0 800 600 0.97
calibrate_audio_clock
mark_game_start
hold_button 1 wait_for_change game-start "$run_dir/expected-title.png" 0.5
log "game started at $start_time s of the captured audio"
pointer_to 1000 700

# scrolled_since FIRST LATER MAX: the view's vertical scroll from FIRST to LATER, up to MAX px.
scrolled_since() { probe_value dy "$("$E2E_PROBE" shift "$1" "$2" 0 60 640 540 "$3")"; }
# wait_for_rest NAME SECONDS: shots 0.3 s apart until two in a row show no scroll;
# the later is NAME.png.
wait_for_rest() {
    local name=$1 deadline
    deadline=$(deadline_after "$2")
    screenshot "$name" >/dev/null
    while :; do
        sleep 0.3
        mv "$run_dir/$name.png" "$run_dir/$name-before.png"
        screenshot "$name" >/dev/null
        [ "$(scrolled_since "$run_dir/$name-before.png" "$run_dir/$name.png" 40)" -ne 0 ] || break
        before "$deadline" || fail "$name: the view never came to rest"
    done
    rm -f "$run_dir/$name-before.png"
}
# The ship coasts frame by frame: a machine that draws few frames a second needs many
# times the second or two that the view takes to settle at the full frame rate.
wait_for_rest game-0 30
game0=$run_dir/game-0.png

# Holding Up flies the ship up the field and the view follows it: the picture
# moves down. The ship coasts on after the key is let go until the view stops
# at the top of the field. The hold is a fixed 0.35 s: a ship thrust for much
# longer flies off the top of the field and comes back at the bottom, and a
# screenshot is too slow a clock to let go of the key by.
key_down Up
sleep 0.35
key_up Up
wait_for_rest game-flown 30
game1=$run_dir/game-flown.png
out=$("$E2E_PROBE" shift "$game0" "$game1" 0 60 640 540 300)
dy=$(probe_value dy "$out")
best=$(probe_value best "$out")
unshifted=$(probe_value unshifted "$out")
log "view moved down by $dy px (mean difference $best shifted, $unshifted unshifted)"
[ "$dy" -ge 20 ] || fail "holding Up did not scroll the view up (content moved by $dy px)"
is_below "$best" "$(awk -v u="$unshifted" 'BEGIN { print u * 0.6 }')" ||
    fail "the view did not move as a whole (difference $best shifted against $unshifted unshifted)"

# The heads-up display stays in the top-left corner while the view moves.
out=$("$E2E_PROBE" steady-bright "$game0" "$game1" 0 0 400 120)
hud_count=$(probe_value count "$out")
hud_left=$(probe_value left "$out")
hud_top=$(probe_value top "$out")
hud_height=$(probe_value height "$out")
log "display: $hud_count steady bright pixels from ($hud_left,$hud_top), $hud_height px high"
[ "$hud_count" -ge 80 ] || fail "no heads-up display text in the top-left corner ($hud_count steady bright pixels)"
[ "$hud_left" -le 12 ] && [ "$hud_top" -le 12 ] ||
    fail "the heads-up display does not start at the top-left corner but at ($hud_left,$hud_top)"
[ "$hud_height" -ge 28 ] || fail "the heads-up display shows one line, not two (height $hud_height px)"

# M cycles the minimap in the bottom-right corner: first map, second map, none, first again.
read -r map_w map_h < <(picture_size "$graphics/minimap.png")
read -r map2_w map2_h < <(picture_size "$graphics/minimap2.png")
scene=$(screenshot minimap-none)
"$E2E_PROBE" compose "$run_dir/expected-minimap.png" "$scene" \
    "$graphics/minimap.png" $((800 - 2 * map_w)) $((600 - 2 * map_h)) 2
"$E2E_PROBE" compose "$run_dir/expected-minimap2.png" "$scene" \
    "$graphics/minimap2.png" $((800 - 2 * map2_w)) $((600 - 2 * map2_h)) 2
map=($((800 - 2 * map_w)) $((600 - 2 * map_h)) $((2 * map_w)) $((2 * map_h)))
map2=($((800 - 2 * map2_w)) $((600 - 2 * map2_h)) $((2 * map2_w)) $((2 * map2_h)))
# Each state below is matched at 0.9, so the three must stay well below that against each
# other. The first map is dark, and where the flight stopped decides the sky under it: over
# the darkest patch of the star map, or the plain background beyond it, up to about three in
# four of its pixels pass for the bare sky.
is_below "$(similarity "$scene" "$run_dir/expected-minimap.png" "${map[@]}")" 0.8 &&
    is_below "$(similarity "$run_dir/expected-minimap2.png" "$run_dir/expected-minimap.png" "${map[@]}")" 0.8 ||
    fail "the two minimap pictures and the scene look alike; the minimap cannot be checked"
# Each press of M is held until the map it brings shows: a frame sees every press,
# however few frames the machine draws, and only a press, not a held key, switches.
# The game sees a frame's net change of a key only, so a release and the next press that
# reach it between two frames are no press at all: after each release, frames are drawn
# before M goes down again.
minimap_cases=(
    # name           expected                          area
    "minimap-1       $run_dir/expected-minimap.png     ${map[*]}"
    "minimap-2       $run_dir/expected-minimap2.png    ${map2[*]}"
    "minimap-off     $scene                            ${map[*]}"
    "minimap-1-again $run_dir/expected-minimap.png     ${map[*]}"
    "minimap-2-again $run_dir/expected-minimap2.png    ${map2[*]}"
    "minimap-off-again $scene                          ${map[*]}"
)
for case in "${minimap_cases[@]}"; do
    read -r name expected x y w h <<<"$case"
    key_down m
    wait_for_screen "$name" "$expected" "$x" "$y" "$w" "$h" 0.9
    key_up m
    wait_for_frames 2
done

# Space fires, and the shot is heard right after each press. Enemies in range
# fire the same sound every half second or so; so the presses come at uneven
# intervals, and each must be followed by a shot after one and the same short
# delay, which enemy fire keeping its own beat cannot give.
shot=$QUILLMERE_ASSETS/sounds/shoot_sound.wav
# The music starts from its beginning with the game; let it play on for a
# while before the shooting, to be followed in the capture.
music=$QUILLMERE_ASSETS/music/get_fire.ogg
expect_alive "before the shooting"
find_music_start music_start "$music" "$(plus "$title_end" -0.2)" "$(plus "$start_time" "$(scaled 2)")"
while is_below "$(minus "$(audio_at)" "$music_start")" 6.6; do
    expect_alive "before the shooting"
    sleep 0.2
done
calibrate_audio_clock
press_times=()
press_spans=()
# Each press is held until two frames have been drawn after it: the game has handled it by
# the second, and played its shot then. The time from the press to that frame, however long
# a busy machine takes to deliver the key and draw, bounds when the shot can start.
for pause in 0.37 0.61 0.45 0.73 0.41 0.67 0.29 0; do
    before=$EPOCHREALTIME
    xdotool keydown space
    wait_for_frames 2
    after=$EPOCHREALTIME
    press_times+=("$(audio_at "$before")")
    press_spans+=("$(awk -v a="$after" -v b="$before" 'BEGIN { print a - b }')")
    sleep 0.08
    xdotool keyup space
    sleep "$pause"
done
shots_until=$(plus "${press_times[-1]}" "$(scaled 0.5)")
# The search compares the shot's first 0.2 s from each moment up to shots_until.
wait_for_audio "$(plus "$shots_until" 0.2)"
screenshot fired >/dev/null
out=$("$E2E_PROBE" onsets "$run_dir/audio.wav" "$shot" 0.2 "$(plus "${press_times[0]}" -0.1)" \
    "$shots_until" 0.3) || fail "cannot search the captured audio"
onsets=$(probe_value onsets "$out")
log "Space pressed at ${press_times[*]} s; shots heard at $onsets s"
# Each delay counts from the moment xdotool was started; delivering the key and
# drawing the frames that handled it took a moment, which the check allows for. The
# driver mixes a period at a time, so a sound may land up to a period before its moment.
delays=$(awk -v presses="${press_times[*]}" -v onsets="$onsets" 'BEGIN {
    n = split(presses, p, " "); m = split(onsets, o, " ")
    for (i = 1; i <= n; i++) {
        d = "none"
        for (j = 1; j <= m; j++) if (o[j] >= p[i] - 0.05) { d = o[j] - p[i]; break }
        printf "%s ", d
    } }')
log "delay from each press to the next shot: $delays"
log "delivering each key and drawing two frames took ${press_spans[*]} s"
read -r -a delay_list <<<"$delays"
# The game's own delay lies between each delay less the time the key and its frames
# took and the delay itself; for every press alike, give or take a frame.
earliest=10
latest=-10
for i in "${!delay_list[@]}"; do
    delay=${delay_list[$i]}
    [ "$delay" != none ] || fail "no shot heard after a press of Space (delays: $delays)"
    is_below "$delay" "$(plus "${press_spans[$i]}" "$(scaled 0.12)")" ||
        fail "a shot came $delay s after Space, not right after it (delays: $delays)"
    is_below "$delay" "$earliest" && earliest=$delay
    least=$(minus "$delay" "${press_spans[$i]}")
    is_below "$latest" "$least" && latest=$least
done
is_below "$(minus "$latest" "$earliest")" "$(scaled 0.08)" ||
    fail "the shots do not follow the presses of Space at a steady delay (delays: $delays)"
end_time=$(audio_at)
alt_f4
wait_exit
check_log 2

# What was heard: the game music from the press on, all along.
capture=$run_dir/audio.wav
[ -s "$capture" ] || fail "no audio was captured"
out=$("$E2E_PROBE" loudness "$capture" "$(plus "$start_time" 1)" "$end_time" 0.5)
quietest=$(probe_value min_db "$out")
log "captured audio from the start of the game on: quietest half second $quietest dBFS at $(probe_value min_at "$out") s"
is_at_least "$quietest" -40 || fail "the game is silent at $(probe_value min_at "$out") s ($quietest dBFS)"

# The music, found starting with the game, did not play before it, and goes
# on: each three seconds of the capture up to the shooting are where the music
# should be by then (the shots, as loud as the music, would blur the match).
out=$("$E2E_PROBE" find "$capture" "$music" 0 3 0 "$(plus "$title_end" -3.2)")
is_below "$(probe_value ncc "$out")" 0.7 || fail "the game music played on the title screen, at $(probe_value at "$out") s"
music_seconds=$(probe_value seconds "$("$E2E_PROBE" duration "$music")")
offset=3
while is_below "$(plus "$music_start" $((offset + 3)))" "$(plus "${press_times[0]}" -0.1)" &&
    is_below $((offset + 3)) "$music_seconds"; do
    expected=$(plus "$music_start" "$offset")
    out=$("$E2E_PROBE" find "$capture" "$music" "$offset" 3 "$(plus "$expected" -0.05)" "$(plus "$expected" 0.05)")
    log "music ${offset} s in: correlation $(probe_value ncc "$out") at $(probe_value at "$out") s"
    is_at_least "$(probe_value ncc "$out")" 0.25 || fail "the game music is not heard ${offset} s after it started"
    offset=$((offset + 3))
done
[ $offset -gt 3 ] || fail "too little audio between the start of the game and the shooting to follow the music"

finish
