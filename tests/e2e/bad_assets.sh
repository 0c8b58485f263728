#!/usr/bin/env bash
# Damaged assets: bad_assets.sh DAMAGE [ASSET], with DAMAGE one of
#   no-folder   the run folder has no assets folder at all
#   missing     ASSET (a path under assets/) is deleted
#   garbage     ASSET is replaced by pseudo-random bytes of the same length
#   truncated   ASSET is cut to half its length
#   directory   ASSET is replaced by an empty directory
#   fifo        ASSET is replaced by a FIFO that nothing ever writes to
#   empty       ASSET is emptied, its length 0
#   huge-header ASSET, a WAV file, declares 0xFFFFFFFF bytes of samples
#   no-channels ASSET, a WAV file, declares no channels
#   zero-rate   ASSET, a WAV file, declares 0 samples a second
#   huge-picture ASSET is replaced by a valid PNG of 16000 x 16000 black pixels (0.7 MB on
#               disk, 1 GB decoded), which the game refuses unread
#   png-bomb    ASSET is replaced by a PNG of 16 x 16 pixels whose image data inflates to 1 GB
#               (a megabyte on disk)
#   png-bomb-huge  the same, inflating to 2.5 GB (2.4 MB on disk)
#   hollow-bmp, hollow-tga  ASSET is replaced by an uncompressed BMP or TGA header declaring
#               4096 x 4096 pixels, and no pixels
#   long-flac   ASSET, a sound, is replaced by a FLAC file of two hours of stereo silence (1.2 MB)
#   long-ogg    ASSET, a sound, is replaced by an Ogg file of an hour of mono silence
#   none        nothing is damaged: the reference run for the memory check
# The game starts, shows its title screen as far as its pictures allow, can be
# played unless the play button lost its picture (which gives it its size), and
# ends with status 0 on Alt+F4 with its log closed properly. Each damaged file is named once on
# the standard error stream, in the engine's words with the reason ("Not loading" PATH: REASON),
# and SFML's own words, which name no file or mislead, never appear. With
# E2E_REFERENCE_RSS naming the file in which the reference run left its peak
# memory, the game's peak memory must stay within E2E_RSS_MARGIN_KB of it. The time from
# the press on Play to the game world's arrival in the log is measured; with a huge picture,
# and E2E_REFERENCE_LATENCY naming the file in which the reference run left its own, it may
# exceed that by at most a second (scaled): the picture is not decoded. So may any of the hostile
# files above, each of which must be refused in one line on standard error that names it; and
# while the keys are played, no frame may take longer than a second (scaled): a sound effect is
# loaded when it is first played.
source "$(dirname "$0")/lib.sh"

damage=${1:?no-folder, missing, garbage or truncated}
asset=${2:-}

start_display
if [ "$damage" = none ]; then
    link_assets
    log "assets untouched"
elif [ "$damage" != no-folder ]; then
    [ -e "$QUILLMERE_ASSETS/$asset" ] || fail "no such asset: $asset"
    cp -rL "$QUILLMERE_ASSETS" "$run_dir/assets"
    target=$run_dir/assets/$asset
    size=$(stat -c %s "$target")
    case $damage in
    missing) rm "$target" ;;
    garbage) "$E2E_PROBE" garbage "$target" "$size" "$(cksum <<<"$asset" | cut -d' ' -f1)" ;;
    truncated) truncate -s $((size / 2)) "$target" ;;
    directory) rm "$target" && mkdir "$target" ;;
    fifo) rm "$target" && mkfifo "$target" ;;
    empty) : >"$target" ;;
    huge-header)
        # The size field follows the first "data" chunk name.
        offset=$(grep -obUaP 'data' "$target" | head -n1 | cut -d: -f1)
        [ -n "$offset" ] || fail "$asset has no data chunk"
        printf '\xff\xff\xff\xff' | dd of="$target" bs=1 seek=$((offset + 4)) conv=notrunc status=none
        ;;
    no-channels | zero-rate)
        # The channel count and the sample rate follow the format tag in the "fmt " chunk.
        offset=$(grep -obUaP 'fmt ' "$target" | head -n1 | cut -d: -f1)
        [ -n "$offset" ] || fail "$asset has no format chunk"
        if [ "$damage" = no-channels ]; then
            printf '\x00\x00' | dd of="$target" bs=1 seek=$((offset + 10)) conv=notrunc status=none
        else
            printf '\x00\x00\x00\x00' | dd of="$target" bs=1 seek=$((offset + 12)) conv=notrunc status=none
        fi
        ;;
    huge-picture) "$E2E_PROBE" black-png "$target" 16000 16000 ;;
    png-bomb) "$E2E_PROBE" png-bomb "$target" 16 16 1000000000 ;;
    png-bomb-huge) "$E2E_PROBE" png-bomb "$target" 16 16 2500000000 ;;
    hollow-bmp) "$E2E_PROBE" hollow-picture "$target" bmp 4096 4096 ;;
    hollow-tga) "$E2E_PROBE" hollow-picture "$target" tga 4096 4096 ;;
    # The format follows the name the probe writes; the game reads it by its content.
    long-flac) "$E2E_PROBE" silence "$run_dir/long.flac" 7200 2 44100 && mv "$run_dir/long.flac" "$target" ;;
    long-ogg) "$E2E_PROBE" silence "$run_dir/long.ogg" 3600 1 22050 && mv "$run_dir/long.ogg" "$target" ;;
    *) fail "unknown damage: $damage" ;;
    esac
    log "assets/$asset: $damage"
else
    log "no assets folder"
fi

# What each title-screen picture can still show: a missing or garbage picture
# shows nothing; a truncated one might show part of itself.
picture_state() {
    if [ "$damage" = no-folder ]; then
        echo absent
    elif [ "$asset" != "graphics/$1" ]; then
        echo ok
    elif [ "$damage" = truncated ]; then
        echo unknown
    else
        echo absent
    fi
}
# The files that must be refused, each in a line of its own.
case $damage in
huge-picture | png-bomb | png-bomb-huge | hollow-bmp | hollow-tga | long-flac | long-ogg) hostile=1 ;;
*) hostile= ;;
esac
background_state=$(picture_state mainmenu_background.png)
idle_state=$(picture_state mainmenu_playbutton_inactive.png)
highlight_state=$(picture_state mainmenu_playbutton_active.png)

start_game
wait_window
check_title_and_size
read -r button_w button_h < <(picture_size "$QUILLMERE_ASSETS/graphics/mainmenu_playbutton_inactive.png")
middle=($((button_x + button_w / 2)) $((button_y + button_h / 2)))

expected_title "$run_dir/expected-title.png" inactive "$background_state" "$idle_state"
pointer_to 50 50
wait_for_screen title "$run_dir/expected-title.png" 0 0 800 600 0.97

# The idle picture sets the button's box; without it the pointer finds no button.
if [ "$idle_state" = ok ]; then
    expected_title "$run_dir/expected-title-highlighted.png" active "$background_state" "$highlight_state"
    pointer_to "${middle[@]}"
    wait_for_screen hover "$run_dir/expected-title-highlighted.png" 0 0 800 600 0.97
fi

# game_worlds_logged: how many worlds the log says were added so far.
game_worlds_logged() { grep -c '\] Adding game world to stack$' "$run_dir/log.txt" || true; }

pointer_to "${middle[@]}"
pressed=$(now_ms)
# The button is held until what the press does has been seen (see hold_button).
xdotool mousedown 1
log "pressed the play button"
case $idle_state in
ok)
    # The game world is built in the frame that sees the press, and added at the next.
    deadline=$(deadline_after 30)
    while [ "$(game_worlds_logged)" -lt 2 ]; do
        expect_alive "while the game world was built"
        before "$deadline" || fail "the press on Play added no game world within $(scaled 30) s"
        sleep 0.02
    done
    started_in=$(($(now_ms) - pressed))
    log "the game world was added $started_in ms after the press on Play"
    if [ "$damage" = none ]; then
        echo "$started_in" >"$run_dir/play_latency_ms"
    elif [ -n "$hostile" ] && [ -n "${E2E_REFERENCE_LATENCY:-}" ]; then
        [ -s "$E2E_REFERENCE_LATENCY" ] || fail "the reference run left no time in $E2E_REFERENCE_LATENCY"
        reference=$(cat "$E2E_REFERENCE_LATENCY")
        scaled_fixed 1
        limit=$((reference + fixed / 1000000))
        log "the run with intact assets added it after $reference ms"
        [ "$started_in" -le "$limit" ] ||
            fail "the game froze for $started_in ms after the press on Play, more than a second longer than the $reference ms of a run with intact assets"
    fi
    wait_for_change game "$run_dir/expected-title.png" 0.5
    worlds=2
    ;;
absent)
    # Nothing on this title screen moves, so no picture shows that frames went by:
    # the log is watched for a second (scaled) for a game the press should not start.
    deadline=$(deadline_after 1)
    while before "$deadline"; do
        [ "$(game_worlds_logged)" -eq 1 ] ||
            fail "the press started a game without the idle button picture"
        sleep 0.1
    done
    wait_for_screen no-game "$run_dir/expected-title.png" 0 0 800 600 0.97
    log "without the idle button picture the button has no size, and the press starts nothing"
    worlds=1
    ;;
unknown)
    # A partly read picture may or may not have given the button a size; the press is held
    # for a second (scaled) or until a game world arrives, and the log tells once the game
    # has ended.
    deadline=$(deadline_after 1)
    while before "$deadline" && [ "$(game_worlds_logged)" -lt 2 ]; do
        sleep 0.1
    done
    worlds=
    ;;
esac
xdotool mouseup 1

# watch_frames SECONDS OUT: writes to OUT the longest wait for a frame, in ms, over SECONDS. The
# probe may count a drawing that was pending when it began, so each wait is for two.
watch_frames() {
    local until longest=0 waited wait_seconds
    until=$(deadline_after "$1")
    wait_seconds=$(scaled 20)
    while before "$until" && game_alive; do
        # A window gone with the game (enemy fire may end it) is no answer: the run then goes on
        # to find the game ended, and an empty answer counts as the whole wait. What the probe
        # said of it is kept for a run that fails.
        waited=$("$E2E_PROBE" frames "$window" 2 "$wait_seconds" 2>>"$run_dir/frame-watch.txt" |
            sed -n 's/^seconds=//p' || true)
        waited=$(awk -v s="${waited:-$wait_seconds}" 'BEGIN { printf "%d", s * 1000 }')
        [ "$waited" -le "$longest" ] || longest=$waited
    done
    echo "$longest" >"$2"
}
# The run with intact assets plays as long, so that its peak memory is one to compare with (a
# sanitizer build's memory grows with the time played).
if { [ -n "$hostile" ] || [ "$damage" = none ]; } && [ "$worlds" = 2 ]; then
    watch_frames 2 "$run_dir/longest_frame_ms" &
    watcher=$!
fi

# A little play: thrust, turn, brake, fire, heal, switch the minimap; one xdotool plays it all.
xdotool keydown Up keydown Right sleep 0.3 keyup Right \
    keydown space sleep 0.08 keyup space keyup Up \
    keydown Down sleep 0.08 keyup Down keydown e sleep 0.08 keyup e \
    keydown m sleep 0.08 keyup m keydown m sleep 0.08 keyup m \
    keydown space sleep 0.08 keyup space
if [ "$worlds" = 2 ]; then
    # The shots fly: two frames drawn after the keys show them handled.
    wait_for_frames 2
else
    screenshot played >/dev/null
fi
expect_alive "while playing"
if [ -n "${watcher:-}" ]; then
    wait "$watcher"
    longest=$(cat "$run_dir/longest_frame_ms")
    log "the longest wait for a frame while playing: $longest ms"
fi

peak_rss=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$game_pid/status")
log "peak memory of the game: $peak_rss kB"
if [ -n "${watcher:-}" ]; then
    scaled_fixed 1
    [ "$longest" -le $((fixed / 1000000)) ] ||
        fail "the game froze for $longest ms while playing, more than a second (the frame watch said: $(cat "$run_dir/frame-watch.txt" 2>/dev/null))"
fi
if [ "$damage" = none ]; then
    echo "$peak_rss" >"$run_dir/peak_rss_kb"
elif [ -n "${E2E_REFERENCE_RSS:-}" ]; then
    [ -s "$E2E_REFERENCE_RSS" ] || fail "the reference run left no peak memory in $E2E_REFERENCE_RSS"
    reference=$(cat "$E2E_REFERENCE_RSS")
    margin=${E2E_RSS_MARGIN_KB:-12288}
    log "peak memory of the run with intact assets: $reference kB"
    [ "$peak_rss" -le $((reference + margin)) ] ||
        fail "the game's peak memory $peak_rss kB is more than $margin kB above the $reference kB of a run with intact assets"
fi

alt_f4
wait_exit
if [ -z "$worlds" ]; then
    worlds=$(game_worlds_logged)
    log "the partly read button picture $([ "$worlds" -eq 2 ] && echo "let" || echo "did not let") the game start"
fi
check_log "$worlds"

# What the game said about its files.
errors=$run_dir/stderr.txt
misled=$(grep -E 'initialize\(\) first|parameters have not been initialized|sound buffer from samples|Failed to (load|open) (image|font|sound file)' "$errors" || true)
[ -z "$misled" ] || fail "SFML's own words about a file reached the standard error: $misled"
repeated=$(grep '^Not loading ' "$errors" | sort | uniq -d || true)
[ -z "$repeated" ] || fail "a file was reported more than once: $repeated"
# reported PATH: how many lines of the standard error name the file assets/PATH.
reported() { grep -cF "\"assets/$1\"" "$errors" || true; }
case $damage in
none)
    ! grep -q '^Not loading ' "$errors" || fail "intact assets were reported: $(grep '^Not loading ' "$errors")"
    ;;
no-folder)
    for title_asset in graphics/mainmenu_background.png graphics/mainmenu_playbutton_inactive.png \
        graphics/mainmenu_playbutton_active.png music/title1.ogg; do
        grep -qxF "Not loading \"assets/$title_asset\": it does not exist" "$errors" ||
            fail "the missing assets/$title_asset was not reported as missing"
    done
    ;;
truncated)
    # A file cut short may still load, in part.
    [ "$(reported "$asset")" -le 1 ] || fail "assets/$asset was named more than once"
    ;;
*)
    declare -A reasons=([missing]="it does not exist" [directory]="it is a directory, not a regular file"
        [fifo]="it is a FIFO, not a regular file" [empty]="it is empty"
        [no-channels]="its header declares no channels" [zero-rate]="its header declares a sample rate of 0 Hz")
    [ "$(reported "$asset")" -eq 1 ] || fail "assets/$asset was named $(reported "$asset") times, not once"
    line=$(grep -F "\"assets/$asset\"" "$errors")
    [[ $line == "Not loading \"assets/$asset\": "* ]] || fail "assets/$asset was reported in other words: $line"
    log "refused in one line: $line"
    expected=${reasons[$damage]:-}
    [ -z "$expected" ] || [ "$line" = "Not loading \"assets/$asset\": $expected" ] ||
        fail "assets/$asset was reported as \"$line\", not for the reason \"$expected\""
    ;;
esac
log "the standard error names the damaged files once each, in the engine's words"
finish
