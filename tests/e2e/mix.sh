#!/usr/bin/env bash
# The balance of the game's sounds as a player hears it, in the captured audio of
# a real game: the title music and the game's music within 3 dB of each other, the
# engine's rumble, while Up is held, within 12 dB of the music, each shot at least
# 6 dB above the music in the 50 ms after its press, and the whole mix, music,
# engine and rapid fire together, never above -1 dB of full scale nor clipped.
#
# Each level is that of the asset over the stretch heard, plus the gain at which
# the capture holds it (found by correlation, which the other sounds playing at
# once do not fool). The sounds are looked for over the whole game rather than
# at the moments of the presses: on a busy machine the capture may fall seconds
# behind the clock. Nothing but Up plays the engine; enemies fire the same shot
# at the same volume as the player, so every shot heard counts.
source "$(dirname "$0")/lib.sh"

shot=$QUILLMERE_ASSETS/sounds/shoot_sound.wav
thruster=$QUILLMERE_ASSETS/sounds/thruster3.ogg
music=$QUILLMERE_ASSETS/music/get_fire.ogg
title=$QUILLMERE_ASSETS/music/title1.ogg
capture=$run_dir/audio.wav
# Seconds of the title music heard before Play is clicked.
title_heard=6

# decibels GAIN: the gain in dB.
decibels() { awk -v g="$1" 'BEGIN { if (g <= 0) print -1000; else print 20 * log(g) / log(10) }'; }
# level SOUND FROM SECONDS: root mean square level of the asset over that stretch, dB of full scale.
level() { probe_value db "$("$E2E_PROBE" level "$1" "$2" "$3")"; }
title_seconds=$(probe_value seconds "$("$E2E_PROBE" duration "$title")")
# piece_level SOUND SECONDS GAIN: the level of the whole piece as the game plays it at GAIN.
piece_level() { plus "$(level "$1" 0 "$(minus "$2" 0.01)")" "$(decibels "$3")"; }
# capture_levels FROM TO: the capture's own levels over that stretch, every channel.
capture_levels() { "$E2E_PROBE" levels "$capture" "$1" "$2" || fail "cannot measure the captured audio"; }
# music_at TIME: where in the music the capture is at TIME, the music looping.
music_seconds=$(probe_value seconds "$("$E2E_PROBE" duration "$music")")
music_at() { awk -v t="$1" -v s="$music_start" -v d="$music_seconds" 'BEGIN { x = t - s; print x - d * int(x / d) }'; }

start_display
link_assets
start_game
wait_window
check_title_and_size
wait_for_title
point_at_play
calibrate_audio_clock
# The title music plays alone until Play is clicked.
while is_below "$(audio_at)" "$(plus "$title_heard" 0.5)"; do
    expect_alive "on the title screen"
    sleep 0.2
done
mark_game_start
hold_button 1 wait_for_change game "$run_dir/expected-title.png" 0.5
pointer_to 1000 700

# The music's opening, heard before the flight, shows where it starts.
expect_alive "while the music plays"
search_from=$(plus "$title_end" -0.2)
search_to=$(plus "$start_time" "$(scaled 5)")
find_music_start music_start "$music" "$search_from" "$search_to"

# The engine, held on for two seconds while the ship circles.
key_down Up
key_down Right
sleep 2.2
key_up Right
key_up Up
sleep 0.5
expect_alive "after the flight"

presses=5
for i in $(seq $presses); do
    tap space
    sleep 0.5
done
# The shots fly: two frames drawn after the presses show them handled, and so their
# sounds started. The capture, which never runs ahead of the clock, then has to
# reach a little past this moment to hold the start of the last.
wait_for_frames 2

# Rapid fire while the ship turns: a pair of shots for each of a dozen quick presses, on
# top of the music and the enemies' fire; the loudest the game gets.
sleep 0.5
key_down Left
for i in $(seq 12); do
    tap space
    sleep 0.04
done
key_up Left
wait_for_frames 2
wait_for_audio "$(plus "$(audio_at)" 0.3)"
alt_f4
wait_exit
check_log 2

# The two pieces of music, each over its whole loop at the gain at which it is heard.
measure_music_gain music_gain "$music" "$music_start" 100000
music_db=$(decibels "$music_gain")
find_music_start title_start "$title" 0 3
measure_music_gain title_gain "$title" "$title_start" "$title_end"
title_level=$(piece_level "$title" "$title_seconds" "$title_gain")
game_level=$(piece_level "$music" "$music_seconds" "$music_gain")
music_difference=$(minus "$game_level" "$title_level")
log "title music heard at $title_start s, gain $title_gain: $title_level dBFS over its loop; game music gain $music_gain: $game_level dBFS over its loop; difference $music_difference dB"
# The title screen plays nothing else: what the capture holds there is the title music at
# that gain, and the same measure of the game's first seconds is the music alone.
title_heard_out=$(capture_levels "$title_start" "$title_end")
title_heard_level=$(probe_value rms_db "$title_heard_out")
title_expected=$(plus "$(level "$title" 0 "$(minus "$title_end" "$title_start")")" "$(decibels "$title_gain")")
game_opening=$(plus "$(level "$music" 0 3)" "$music_db")
log "heard on the title screen: $title_heard_level dBFS ($title_expected expected from the gain); the game's first 3 s of music: $game_opening dBFS"

# The whole game as heard, every channel: no sample beyond -1 dB of full scale, none clipped.
out=$(capture_levels 0 100000)
peak=$(probe_value peak_db "$out")
clipped=$(probe_value clipped "$out")
log "the whole capture: peak $peak dBFS, root mean square $(probe_value rms_db "$out") dBFS, $clipped clipped samples of $(probe_value samples "$out")"
out=$(capture_levels "$music_start" 100000)
log "the game alone: peak $(probe_value peak_db "$out") dBFS, root mean square $(probe_value rms_db "$out") dBFS"

# The engine from a quarter second after the press, for a second and a half.
out=$("$E2E_PROBE" find "$capture" "$thruster" 0.25 1.5 "$music_start" 100000)
thruster_at=$(probe_value at "$out")
thruster_ncc=$(probe_value ncc "$out")
thruster_level=$(plus "$(level "$thruster" 0.25 1.5)" "$(decibels "$(probe_value gain "$out")")")
music_level=$(plus "$(level "$music" "$(music_at "$thruster_at")" 1.5)" "$music_db")
thruster_margin=$(minus "$thruster_level" "$music_level")
log "engine heard at $thruster_at s (correlation $thruster_ncc): $thruster_level dBFS against the music's $music_level dBFS, $thruster_margin dB"
is_at_least "$thruster_ncc" 0.2 || fail "the engine is not heard while Up is held (correlation $thruster_ncc)"
is_at_least "$thruster_margin" -12 || fail "the engine plays $thruster_margin dB against the music, more than 12 dB below it"

# Each shot's first 50 ms against the music over the same 50 ms, from the engine on.
out=$("$E2E_PROBE" onsets "$capture" "$shot" 0.2 "$thruster_at" 100000 0.3) || fail "cannot search the captured audio"
read -r -a onsets <<<"$(probe_value onsets "$out")"
log "shots heard at ${onsets[*]} s"
[ ${#onsets[@]} -ge $presses ] || fail "${#onsets[@]} shots heard after $presses presses of Space"
shot_start_level=$(level "$shot" 0 0.05)
margins=()
for onset in "${onsets[@]}"; do
    out=$("$E2E_PROBE" find "$capture" "$shot" 0 0.05 "$(plus "$onset" -0.003)" "$(plus "$onset" 0.003)")
    shot_level=$(plus "$shot_start_level" "$(decibels "$(probe_value gain "$out")")")
    music_level=$(plus "$(level "$music" "$(music_at "$onset")" 0.05)" "$music_db")
    margins+=("$(minus "$shot_level" "$music_level")")
done
log "each shot's first 50 ms against the music: ${margins[*]} dB"
for margin in "${margins[@]}"; do
    is_at_least "$margin" 6 || fail "a shot stands out only $margin dB above the music (margins: ${margins[*]} dB)"
done
is_below "$(awk -v a="$title_heard_level" -v b="$title_expected" 'BEGIN { print (a > b ? a - b : b - a) }')" 1 ||
    fail "the title screen's audio, $title_heard_level dBFS, is not its music at the gain found ($title_expected dBFS)"
is_below "$(awk -v d="$music_difference" 'BEGIN { print (d < 0 ? -d : d) }')" 3.0001 ||
    fail "the game's music plays $music_difference dB against the title music's, more than 3 dB apart"
[ "$clipped" -eq 0 ] || fail "$clipped samples of the captured game are clipped"
is_below "$peak" -0.9999 || fail "the captured game peaks at $peak dBFS, above -1 dBFS"
finish
