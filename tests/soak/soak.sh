#!/usr/bin/env bash
# Soak run: plays the game for QUILLMERE_SOAK_SECONDS (120 when unset) with random
# keys from its controls pressed and released about every 100 ms, then quits with
# Alt+F4. The game must stay alive (or end only as a game should: status 0 and a
# closed log, when the ship is destroyed; a new game then goes on with the run),
# end cleanly, and keep its memory bounded. Bullets that hit nothing are kept by
# the game for good, so memory may grow with them, but only so fast: the bound
# allows a fixed margin plus a margin per second of play.
#
# Run by CTest as e2e.soak (see tests/e2e/CMakeLists.txt); QUILLMERE_SOAK_SEED
# repeats a run's key sequence.
source "$(dirname "$0")/../e2e/lib.sh"

seconds=${QUILLMERE_SOAK_SECONDS:-120}
seed=${QUILLMERE_SOAK_SEED:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$seed
# Fixed margin, and margin per second of play, in kB, for the growth of the
# resident set from a game's warm-up to its end.
fixed_margin_kb=${QUILLMERE_SOAK_FIXED_KB:-8192}
per_second_kb=${QUILLMERE_SOAK_PER_SECOND_KB:-32}
warm_up=5
# AddressSanitizer keeps freed blocks in a quarantine of up to 256 MB, which
# would read as growth; a small one keeps the resident set meaningful.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS=$ASAN_OPTIONS:quarantine_size_mb=8
fi

controls=(Left Right Up Down a d w s space e m)
declare -A held=()
space_presses=0
games=0
game_started_us=
start_rss=
last_rss=
peak_rss=0

now_us() { echo "${EPOCHREALTIME/./}"; }
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$game_pid/status" 2>/dev/null || true; }

release_all() {
    local key
    for key in "${!held[@]}"; do
        xdotool keyup "$key"
    done
    held=()
}

new_game() {
    games=$((games + 1))
    rm -f "$run_dir/log.txt"
    start_game
    wait_window
    read -r button_w button_h < <(picture_size "$QUILLMERE_ASSETS/graphics/mainmenu_playbutton_inactive.png")
    expected_title "$run_dir/expected-title.png" inactive
    pointer_to 50 50
    wait_for_screen "title-$games" "$run_dir/expected-title.png" 0 0 800 600 0.97
    pointer_to $((button_x + button_w / 2)) $((button_y + button_h / 2))
    hold_button 1 wait_for_change "game-$games" "$run_dir/expected-title.png" 0.5
    pointer_to 50 50
    game_started_us=$(now_us)
    start_rss=
    peak_rss=0
    log "game $games: playing"
}

# Checks a game's memory: from its resident set after the warm-up to its last.
check_memory() {
    local played_s=$1
    [ -n "$start_rss" ] || {
        log "game $games: too short for a memory check"
        return 0
    }
    local growth=$((last_rss - start_rss))
    local allowed=$((fixed_margin_kb + per_second_kb * played_s))
    log "game $games: resident set $start_rss kB after ${warm_up} s, $last_rss kB at the end, peak $peak_rss kB; grew by $growth kB in ${played_s} s (allowed $allowed kB); $space_presses presses of Space so far"
    [ "$growth" -le "$allowed" ] || fail "game $games: memory grew by $growth kB in ${played_s} s, more than $allowed kB"
}

# A game that ended without being asked to: it must have ended properly, as when enemy fire
# destroys the ship, and kept its memory in bounds.
check_ended_by_itself() {
    reap_game
    release_all
    [ "$game_status" -eq 0 ] || fail "game $games ended with exit status $game_status"
    check_log 2
    played_s=$((($(now_us) - game_started_us) / 1000000))
    log "game $games ended by itself after ${played_s} s with status 0 and a closed log: the ship was destroyed"
    check_memory "$played_s"
}

# The soak plays on after a destroyed ship itself; no run of it is void.
quit_requested=never-void
start_display
link_assets
log "soak: $seconds s of random keys among ${controls[*]}, seed $seed"
new_game
soak_start_us=$(now_us)
end_us=$((soak_start_us + seconds * 1000000))
next_sample_us=0
next_report_us=$((soak_start_us + 10000000))

while [ "$(now_us)" -lt "$end_us" ]; do
    if ! game_alive; then
        check_ended_by_itself
        cp "$run_dir/log.txt" "$run_dir/log-game-$games.txt"
        new_game
        continue
    fi

    key=${controls[RANDOM % ${#controls[@]}]}
    if [ -n "${held[$key]:-}" ]; then
        xdotool keyup "$key"
        unset "held[$key]"
    else
        xdotool keydown "$key"
        held[$key]=1
        [ "$key" != space ] || space_presses=$((space_presses + 1))
    fi

    now=$(now_us)
    if [ "$now" -ge "$next_sample_us" ]; then
        next_sample_us=$((now + 1000000))
        rss=$(rss_kb)
        if [ -n "$rss" ]; then
            last_rss=$rss
            [ "$rss" -le "$peak_rss" ] || peak_rss=$rss
            if [ -z "$start_rss" ] && [ $((now - game_started_us)) -ge $((warm_up * 1000000)) ]; then
                start_rss=$rss
                log "game $games: resident set after the warm-up: $start_rss kB"
            fi
        fi
    fi
    if [ "$now" -ge "$next_report_us" ]; then
        next_report_us=$((now + 10000000))
        log "$(((now - soak_start_us) / 1000000)) s: game $games alive, resident set ${last_rss:-?} kB, keys held: ${!held[*]}"
    fi
    sleep 0.1
done

release_all
if game_alive; then
    last_rss=$(rss_kb)
    played_s=$((($(now_us) - game_started_us) / 1000000))
    screenshot soak-end >/dev/null
    alt_f4
    wait_exit
    check_log 2
    check_memory "$played_s"
else
    # The ship was destroyed in the soak's last moments, after the loop's last look.
    check_ended_by_itself
fi
log "soak done: $seconds s, $games game(s), $space_presses presses of Space"
finish
