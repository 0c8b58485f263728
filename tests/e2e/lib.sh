# Shared steps of the end-to-end scripts: sourced, not run.
#
# Each script plays the real game binary the way a person would: on an X display
# of its own (a private Xvfb, so that pointer, focus and keys belong to this run
# alone), with OpenAL's wave driver writing everything the game plays into
# audio.wav, driven by xdotool, watched through screenshots (taken by the probe)
# and the game's log.txt. Everything a run leaves is kept in $E2E_OUT.
#
# Set by tests/e2e/CMakeLists.txt:
#   QUILLMERE_BIN     the game binary
#   QUILLMERE_ASSETS  the generated assets folder
#   E2E_PROBE         the e2e_probe tool (picture and sound measurements)
#   E2E_OUT           the folder for this run (emptied first)
#   E2E_SLOW          factor on every time-out (larger in sanitizer builds)
#   E2E_GAME_PRELOAD  LD_PRELOAD for the game alone (see tests/sanitizer/Preload.cmake)

set -euo pipefail
export LC_ALL=C

: "${QUILLMERE_BIN:?}" "${QUILLMERE_ASSETS:?}" "${E2E_PROBE:?}" "${E2E_OUT:?}"
E2E_SLOW=${E2E_SLOW:-1}

# The title screen's play button: its top-left corner, and its size, read from
# the idle picture that gives it its hit box.
button_x=200
button_y=400

game_pid=
game_status=
quit_requested=
xvfb_pid=
window=
wav_layout=
# OpenAL's driver for the game; a script may name one that does not exist.
audio_drivers=wave

run_dir=$E2E_OUT
rm -rf "$run_dir"
mkdir -p "$run_dir"

# The scripts' own steps are many and small: the helpers below use the shell's builtins rather
# than a process each (date, awk, sed), which would cost a run more processor time than its checks.
log() {
    local now=$EPOCHREALTIME
    printf '[%(%T)T.%s] %s\n' "${now%.*}" "${now:${#now}-6:3}" "$*"
}

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$run_dir/stderr.txt" ]; then
        echo "--- last lines of the game's standard error:" >&2
        tail -n 20 "$run_dir/stderr.txt" >&2
    fi
    echo "Screenshots, audio and log of this run: $run_dir" >&2
    exit 1
}

# Decimal numbers as integers in billionths, for the shell's arithmetic: to_fixed NUMBER sets
# `fixed` and fails on anything but plain decimal notation (the callers then ask awk);
# print_fixed VALUE prints such a value back as a decimal number.
to_fixed() {
    [[ $1 =~ ^(-?)([0-9]{0,9})(\.([0-9]*))?$ ]] && [ -n "${BASH_REMATCH[2]}${BASH_REMATCH[4]}" ] || return 1
    local fraction=${BASH_REMATCH[4]}000000000
    fixed=$((10#${BASH_REMATCH[2]:-0} * 1000000000 + 10#${fraction:0:9}))
    [ -z "${BASH_REMATCH[1]}" ] || fixed=$((-fixed))
}
print_fixed() {
    local value=$1 sign= fraction
    [ "$value" -ge 0 ] || { sign=-; value=$((-value)); }
    printf -v fraction '%09d' $((value % 1000000000))
    while [[ $fraction == *0 ]]; do fraction=${fraction%0}; done
    echo "$sign$((value / 1000000000))${fraction:+.$fraction}"
}
fixed=0
to_fixed "$E2E_SLOW" || { echo "E2E_SLOW is not a decimal number: $E2E_SLOW" >&2; exit 1; }
slow_thousandths=$((fixed / 1000000))

# scaled_fixed SECONDS: sets `fixed` to SECONDS scaled for slow builds. scaled SECONDS prints it.
scaled_fixed() {
    to_fixed "$1" || fail "not a number of seconds: $1"
    fixed=$((fixed * slow_thousandths / 1000))
}
scaled() {
    scaled_fixed "$1"
    print_fixed "$fixed"
}

# Every wait below looks again and again for what it waits for, and gives up only at a
# deadline scaled for slow builds: a slower machine only makes a run wait longer.
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# deadline_after SECONDS: the wall-clock moment in ms that many scaled seconds from now.
deadline_after() {
    scaled_fixed "$1"
    echo $((${EPOCHREALTIME/./} / 1000 + fixed / 1000000))
}
before() { [ $((${EPOCHREALTIME/./} / 1000)) -lt "$1" ]; }

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; fails after SECONDS (scaled), saying that WHAT never happened.
wait_until() {
    local seconds=$1 what=$2 deadline
    deadline=$(deadline_after "$seconds")
    shift 2
    until "$@"; do
        before "$deadline" || fail "$what did not happen within $(scaled "$seconds") s"
        sleep 0.1
    done
}

# Numeric tests and sums on the decimal numbers that the probe prints; awk takes any other
# notation (such as 1e-05).
is_below() {
    local a
    if to_fixed "$1" && a=$fixed && to_fixed "$2"; then
        [ "$a" -lt "$fixed" ]
    else
        awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'
    fi
}
is_at_least() { ! is_below "$1" "$2"; }

# sum A B SIGN: A + SIGN * B, SIGN being 1 or -1.
sum() {
    local a
    if to_fixed "$1" && a=$fixed && to_fixed "$2"; then
        print_fixed $((a + $3 * fixed))
    else
        awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { print a + s * b }'
    fi
}
plus() { sum "$1" "$2" 1; }
minus() { sum "$1" "$2" -1; }

# probe_value KEY OUTPUT: the value of KEY in the probe's key=value output.
probe_value() {
    local line
    while IFS= read -r line; do
        [[ $line != "$1="* ]] || { echo "${line#*=}"; return; }
    done <<<"$2"
}

# log_closed: log.txt ends with the entries of a program that ended properly.
log_closed() {
    [ -s "$run_dir/log.txt" ] &&
        [ "$(tail -n3 "$run_dir/log.txt" | sed 's/^\[[^]]*\] //')" = $'Exiting game loop\nClosing Window\nClosing log file' ]
}

# The game ends by itself when enemy fire destroys the player's ship, which no
# test controls. A run that fails because the game ended that way, properly,
# before the test asked it to quit, proves nothing either way: it exits with 75
# and tests/e2e/run.sh plays again.
cleanup() {
    local status=$?
    if [ -n "$game_pid" ]; then
        if kill -0 "$game_pid" 2>/dev/null; then
            kill -KILL "$game_pid" 2>/dev/null || true
            wait "$game_pid" 2>/dev/null || true
            game_pid=
            game_status=killed
        else
            reap_game
        fi
    fi
    if [ $status -ne 0 ] && [ -z "$quit_requested" ] && [ "$game_status" = 0 ] && log_closed; then
        echo "The game ended by itself, properly, before the test was done (as when enemy fire destroys the ship); this attempt is void." >&2
        status=75
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    exit $status
}
trap cleanup EXIT

# The size of the private screen, set by start_display.
screen_width=1280
screen_height=1024

# start_display [WIDTHxHEIGHT]: a private X server with a screen of that size (1280x1024 by
# default); -displayfd picks a free display number once it accepts connections.
start_display() {
    local size=${1:-1280x1024}
    screen_width=${size%x*}
    screen_height=${size#*x}
    local displayfile=$run_dir/.display
    : >"$displayfile"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$displayfile" 2>"$run_dir/xvfb.txt" &
    xvfb_pid=$!
    local deadline
    deadline=$(deadline_after 10)
    until [ -s "$displayfile" ]; do
        before "$deadline" && kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$run_dir/xvfb.txt")"
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$displayfile")"
    rm -f "$displayfile"
}

# link_assets: the run folder's assets folder is the generated one, untouched.
link_assets() {
    ln -s "$QUILLMERE_ASSETS" "$run_dir/assets"
}

# Starts the game in the run folder with every sound it plays written to audio.wav.
start_game() {
    cat >"$run_dir/alsoft.conf" <<EOF
[general]
drivers = wave
frequency = 44100
channels = stereo
sample-type = int16
period_size = 512

[wave]
file = $run_dir/audio.wav
EOF
    # scripts/test chooses OpenAL's null driver for the unit tests; this run wants the wave one.
    (cd "$run_dir" && ALSOFT_CONF="$run_dir/alsoft.conf" ALSOFT_DRIVERS=$audio_drivers LD_PRELOAD="${E2E_GAME_PRELOAD:-}" \
        exec "$QUILLMERE_BIN" >"$run_dir/stdout.txt" 2>"$run_dir/stderr.txt") &
    game_pid=$!
    log "game started, pid $game_pid, display $DISPLAY, in $run_dir"
}

game_alive() { kill -0 "$game_pid" 2>/dev/null; }

# Waits for the game's mapped window titled Quillmere and gives it the keyboard focus.
wait_window() {
    window=
    wait_until 30 "a visible window titled Quillmere" window_found
    log "window $window"
    focus_window
}
window_found() {
    expect_alive "before its window appeared"
    window=$(xdotool search --onlyvisible --name '^Quillmere$' 2>/dev/null || true)
    window=${window%%$'\n'*}
    [ -n "$window" ]
}

# focus WINDOW: gives WINDOW the keyboard focus and waits until it has it.
focus() { timeout "$(scaled 10)" xdotool windowfocus --sync "$1"; }
focus_window() {
    focus "$window" || fail "could not focus the window"
}

# Collects the ended game's exit status into game_status.
reap_game() {
    game_status=0
    wait "$game_pid" || game_status=$?
    game_pid=
}

# Fails unless the game is still running.
expect_alive() {
    game_alive && return 0
    reap_game
    fail "the game ended $1 (exit status $game_status)"
}

check_title_and_size() {
    local name geometry
    name=$(xdotool getwindowname "$window")
    [ "$name" = "Quillmere" ] || fail "window title is \"$name\", not \"Quillmere\""
    geometry=$(xwininfo -id "$window")
    grep -q '^ *Width: 800$' <<<"$geometry" && grep -q '^ *Height: 600$' <<<"$geometry" ||
        fail "window is not 800 x 600: $(grep -E 'Width|Height' <<<"$geometry" | tr -s ' \n' ' ')"
    # Screenshots show only what is on the screen.
    local x y
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + 800)) -le "$screen_width" ] && [ $((y + 600)) -le "$screen_height" ] ||
        fail "the window at ($x,$y) does not lie wholly on the screen"
    log "window title \"$name\", 800 x 600, at ($x,$y)"
}

# shoot NAME [EXPECTED X Y W H]: a picture of the window as it is now, saved as NAME.png, and
# the probe's report on it; with EXPECTED, the report compares the shot with it as `similarity`
# does. One process takes, saves and compares: the waits below shoot many times a run.
shoot() {
    local name=$1 file=$run_dir/$1.png out
    shift
    # The window's pixels are gone with the game.
    game_alive || fail "the game is gone; no screenshot $name"
    out=$(timeout 20 "$E2E_PROBE" shot "$window" "$file" ${1:+"$@" 16} 2>>"$run_dir/shots.txt") ||
        fail "screenshot $name failed: $(tail -n1 "$run_dir/shots.txt")"
    [ "$(probe_value width "$out") $(probe_value height "$out")" = "800 600" ] ||
        fail "screenshot $name is $(probe_value width "$out") x $(probe_value height "$out"), not 800 x 600"
    echo "$out"
}

# screenshot NAME: saves the window as it is now as NAME.png and prints the file's path.
screenshot() {
    shoot "$1" >/dev/null
    echo "$run_dir/$1.png"
}

# compared_similarity EXPECTED OUTPUT: the similarity in a comparison's report.
compared_similarity() {
    [ "$(probe_value compared "$2")" -gt 0 ] || fail "$1 knows no pixel of the compared area"
    probe_value similarity "$2"
}

picture_size() {
    local out
    out=$("$E2E_PROBE" size "$1") || fail "cannot read the size of $1"
    echo "$(probe_value width "$out") $(probe_value height "$out")"
}

# similarity SHOT EXPECTED X Y W H: share of the known pixels of EXPECTED within
# the rectangle that SHOT shows within a small tolerance.
similarity() {
    local out
    out=$("$E2E_PROBE" compare "$1" "$2" "$3" "$4" "$5" "$6" 16) || fail "comparing $1 with $2 failed"
    compared_similarity "$2" "$out"
}

# wait_for_screen NAME EXPECTED X Y W H MIN: takes screenshots until one matches
# EXPECTED within the rectangle at least MIN; saves it as NAME.png.
wait_for_screen() {
    local name=$1 expected=$2 x=$3 y=$4 w=$5 h=$6 min=$7
    local deadline report value=0
    deadline=$(deadline_after 8)
    while :; do
        expect_alive "while waiting for $name"
        report=$(shoot "$name" "$expected" "$x" "$y" "$w" "$h")
        value=$(compared_similarity "$expected" "$report")
        is_at_least "$value" "$min" && break
        before "$deadline" ||
            fail "$name: the window never showed ${expected##*/} in ($x,$y ${w}x$h): best similarity $value, wanted $min"
        sleep 0.1
    done
    log "$name: matches ${expected##*/} in ($x,$y ${w}x$h), similarity $value"
}

# wait_for_change NAME REFERENCE MAX [X Y W H]: screenshots until one differs from
# REFERENCE within the rectangle, the whole window by default (similarity below
# MAX); saves it as NAME.png.
wait_for_change() {
    local name=$1 reference=$2 max=$3 area=("${@:4}")
    [ ${#area[@]} -eq 4 ] || area=(0 0 800 600)
    local deadline report value=1
    deadline=$(deadline_after 8)
    while :; do
        expect_alive "while waiting for $name"
        report=$(shoot "$name" "$reference" "${area[@]}")
        value=$(compared_similarity "$reference" "$report")
        is_below "$value" "$max" && break
        before "$deadline" ||
            fail "$name: the window still shows ${reference##*/} in (${area[*]}) (similarity $value)"
        sleep 0.1
    done
    log "$name: the window changed in (${area[*]}) (similarity to ${reference##*/} $value)"
}

# wait_for_frames COUNT: waits until the game window has drawn COUNT frames after the call,
# counted by the X server as the game puts them, whether or not the picture changed. The frame
# that drew the second began its work after the call, so by then all input sent before the call
# has been handled, and a third shows that the game went on after handling it.
wait_for_frames() {
    expect_alive "while waiting for $1 frames"
    "$E2E_PROBE" frames "$window" "$1" "$(scaled 8)" >/dev/null ||
        fail "the game window did not draw $1 frames within $(scaled 8) s"
}

# Pointer and keys, with the pauses of a person's hand.
# No --sync: it waits for a motion that never comes when the pointer is there
# already. The X server delivers the motion before any later press anyway.
pointer_to() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.05
}
click() {
    xdotool mousedown "${1:-1}"
    sleep 0.08
    xdotool mouseup "${1:-1}"
}
# hold_button BUTTON COMMAND...: holds the mouse BUTTON down while COMMAND waits for what the
# press does, then lets it go. The game sees a frame's net change only, so a press and a release
# that reach it between two frames are no click at all: on a machine slow to draw a frame, a
# click of a fixed length is lost.
hold_button() {
    xdotool mousedown "$1"
    "${@:2}"
    xdotool mouseup "$1"
}
key_down() { xdotool keydown "$1"; }
key_up() { xdotool keyup "$1"; }
tap() {
    xdotool keydown "$1"
    sleep 0.08
    xdotool keyup "$1"
}
alt_f4() {
    quit_requested=1
    xdotool keydown Alt_L
    sleep 0.05
    xdotool keydown F4
    sleep 0.08
    xdotool keyup F4
    sleep 0.05
    xdotool keyup Alt_L
}

# The captured audio's clock. The wave driver writes in real time from the
# moment the game opens its audio device, never ahead of it, but in bursts; so
# each look at the file's length bounds the wall-clock moment at which the
# capture began, and the tightest of many bounds is taken as that moment.
audio_epoch=
sample_audio_clock() {
    local seconds after
    [ -s "$run_dir/audio.wav" ] || return 0
    if [ -z "$wav_layout" ]; then
        wav_layout=$("$E2E_PROBE" wav-layout "$run_dir/audio.wav") || fail "audio.wav has no readable header"
    fi
    seconds=$(captured_seconds)
    after=$EPOCHREALTIME
    audio_epoch=$(awk -v s="$seconds" -v t="$after" -v e="$audio_epoch" \
        'BEGIN { start = t - s; printf "%.6f\n", (e == "" || start < e) ? start : e }')
}

# calibrate_audio_clock: many looks at the capture, a little apart.
calibrate_audio_clock() {
    local i
    for i in $(seq 30); do
        sample_audio_clock
        sleep 0.013
    done
    [ -n "$audio_epoch" ] || fail "the game captured no audio"
}

# audio_at [WALL]: the time in the captured audio at that wall-clock time (now by default).
audio_at() {
    awk -v t="${1:-$EPOCHREALTIME}" -v e="$audio_epoch" 'BEGIN { printf "%.4f\n", t - e }'
}

# captured_seconds: how many seconds of audio the capture holds now (once its layout is
# read, by sample_audio_clock).
captured_seconds() {
    awk -v b="$(stat -c %s "$run_dir/audio.wav")" \
        -v o="$(probe_value data_offset "$wav_layout")" -v r="$(probe_value rate "$wav_layout")" \
        -v f="$(probe_value frame_bytes "$wav_layout")" 'BEGIN { printf "%.6f\n", (b - o) / (r * f) }'
}

# mark_game_start: just before the press on Play (after calibrate_audio_clock), sets
# start_time, the clock's moment in the capture, and title_end, what the capture holds
# already, the title screen's alone. On a busy machine the mixer falls behind the clock and
# then mixes its backlog with what plays by then: the game's first sounds land where the
# mixer has got to, which may be before start_time, but never before title_end.
mark_game_start() {
    start_time=$(audio_at)
    title_end=$(captured_seconds)
}

# audio_covers SECONDS: the capture holds audio up to SECONDS.
audio_covers() { is_at_least "$(captured_seconds)" "$1"; }

# wait_for_audio SECONDS: waits until the capture, which grows in real time, holds
# audio up to SECONDS (after calibrate_audio_clock).
wait_for_audio() {
    local ahead
    ahead=$(awk -v a="$(minus "$1" "$(audio_at)")" 'BEGIN { print a > 0 ? a : 0 }')
    wait_until "$(plus "$ahead" 10)" "the capture reaching $1 s" audio_covers "$1"
}

# Where a piece of music starts in the capture is told by its opening: quarter seconds of its
# first seconds, a quarter stretch apart (stretchStep in probe/Sound.cpp), each looked for on its
# own over the whole window, so that a shot over part of the opening hides only the stretches it
# covers. The wave driver's capture holds exactly what the game mixed, so a stretch heard alone
# correlates 1; one that correlates music_clear_ncc or more is the music at its own place, since
# no stretch of either opening matches better than music_recurrence_limit anywhere else in its
# loop (the music-openings test shows it for the assets of the build).
music_opening_seconds=3.5
music_piece_seconds=0.25
music_clear_ncc=0.99
music_recurrence_limit=0.9
# Levels are measured over the quarter seconds that the capture holds exactly, as many overlapping
# ones as the opening's, so that one fits in any gap between other sounds a little longer than a
# quarter second.
music_exact_ncc=0.999

# find_music_start VARIABLE MUSIC FROM TO: sets VARIABLE to where MUSIC starts in the capture,
# between FROM and TO seconds, and fails if its opening is heard clearly nowhere there.
find_music_start() {
    local variable=$1 music=$2 out at
    shift 2
    # The capture, not the clock, must hold what is matched: on a busy machine it falls behind,
    # and a search over a capture that stops short cannot find the music's start.
    wait_for_audio "$(plus "$2" "$music_opening_seconds")"
    out=$("$E2E_PROBE" start "$run_dir/audio.wav" "$music" "$music_opening_seconds" \
        "$music_piece_seconds" "$1" "$2" "$music_clear_ncc") || fail "cannot search the captured audio"
    at=$(probe_value at "$out")
    local clear spread
    clear=$(probe_value clear "$out")
    spread=$(probe_value spread "$out")
    [ "$clear" -gt 0 ] || fail "$(basename "$music") does not start between $1 s and $2 s: no quarter second of its opening correlates $music_clear_ncc there"
    log "$(basename "$music") starts at $at s ($clear of $(probe_value pieces "$out") quarter seconds of its opening clear, $spread s apart)"
    # Every clear stretch is the music at its own place: they agree to a sample.
    is_below "$spread" 0.001 || fail "the clear quarter seconds of $(basename "$music")'s opening disagree by $spread s on where it starts"
    printf -v "$variable" '%s' "$at"
}

# measure_music_gain VARIABLE MUSIC START UNTIL: sets VARIABLE to the gain at which the capture
# holds MUSIC, looping from START, over the quarter seconds up to UNTIL that it holds exactly
# (nothing else sounding over them). The game plays each piece at one gain throughout, so they
# agree.
measure_music_gain() {
    local variable=$1 out exact gain
    shift
    out=$("$E2E_PROBE" exact-pieces "$run_dir/audio.wav" "$1" "$2" "$3" "$music_piece_seconds" \
        0.03 "$music_exact_ncc") || fail "cannot measure the captured audio"
    gain=$(probe_value gain "$out")
    exact=$(probe_value exact "$out")
    log "$(basename "$1") from $2 s to $3 s: $exact of $(probe_value pieces "$out") quarter seconds heard exactly (correlation $music_exact_ncc or more), gain $gain (from $(probe_value lowest_gain "$out") to $(probe_value highest_gain "$out"))"
    [ "$exact" -ge 4 ] || fail "only $exact quarter seconds of $(basename "$1") are heard exactly: too few to measure its level"
    is_below "$(minus "$(probe_value highest_gain "$out")" "$(probe_value lowest_gain "$out")")" "$(awk -v g="$gain" 'BEGIN { print g / 100 }')" ||
        fail "the quarter seconds of $(basename "$1") heard exactly disagree on its gain (from $(probe_value lowest_gain "$out") to $(probe_value highest_gain "$out"))"
    printf -v "$variable" '%s' "$gain"
}

# wait_exit: waits for the game to end by itself after a quit request; fails on a hang.
wait_exit() {
    local deadline
    deadline=$(deadline_after 20)
    while game_alive && before "$deadline"; do
        sleep 0.1
    done
    if game_alive; then
        kill -KILL "$game_pid" 2>/dev/null || true
        fail "the game did not end within $(scaled 20) s of the quit request (killed)"
    fi
    reap_game
    [ "$game_status" -eq 0 ] || fail "the game ended with exit status $game_status"
    log "the game ended with exit status 0"
}

# check_log WORLDS: log.txt is stamped line by line, has WORLDS "Adding game
# world to stack" entries and ends with the three closing entries.
check_log() {
    local file=$run_dir/log.txt worlds=$1
    [ -s "$file" ] || fail "no log.txt"
    local unstamped
    unstamped=$(grep -nvE '^\[[0-9]+:[0-9]+:[0-9]+(\.[0-9]+)?\] ' "$file" | head -n3 || true)
    [ -z "$unstamped" ] || fail "log lines without a [H:M:S] stamp: $unstamped"
    [ "$(head -n1 "$file" | sed 's/^\[[^]]*\] //')" = "Log file created" ] ||
        fail "first log entry is not \"Log file created\": $(head -n1 "$file")"
    local added
    added=$(grep -c '\] Adding game world to stack$' "$file" || true)
    [ "$added" -eq "$worlds" ] || fail "log has $added \"Adding game world to stack\" entries, expected $worlds"
    local tail_entries expected
    tail_entries=$(tail -n3 "$file" | sed 's/^\[[^]]*\] //')
    expected=$'Exiting game loop\nClosing Window\nClosing log file'
    [ "$tail_entries" = "$expected" ] ||
        fail "log does not end with Exiting game loop, Closing Window, Closing log file but with: $(tail -n3 "$file" | tr '\n' '|')"
    log "log.txt: every line stamped, $added game worlds added, closing entries in order"
}

# Builds the expected title screen, with the idle or highlighted button, from
# the asset files in the run folder's assets: white window, background at
# (0, 0), button at its place. Arguments: OUT, BUTTON (inactive or active) and
# the damage state of each picture ("ok", "absent" or "unknown").
expected_title() {
    local out=$1 button=$2 background_state=${3:-ok} button_state=${4:-ok}
    local graphics=$QUILLMERE_ASSETS/graphics layers=()
    case $background_state in
    ok) layers+=("$graphics/mainmenu_background.png" 0 0 1) ;;
    unknown) layers+=("?$graphics/mainmenu_background.png" 0 0 1) ;;
    esac
    case $button_state in
    ok) layers+=("$graphics/mainmenu_playbutton_$button.png" "$button_x" "$button_y" 1) ;;
    unknown) layers+=("?$graphics/mainmenu_playbutton_$button.png" "$button_x" "$button_y" 1) ;;
    esac
    "$E2E_PROBE" compose "$out" 800x600:255,255,255,255 "${layers[@]}" || fail "cannot compose $out"
}

finish() {
    echo "Screenshots, audio and log of this run: $run_dir"
}

# Waits for the title screen as the asset files draw it, with the pointer away from Play; sets
# button_w and button_h, the size of the Play button.
wait_for_title() {
    read -r button_w button_h < <(picture_size "$QUILLMERE_ASSETS/graphics/mainmenu_playbutton_inactive.png")
    expected_title "$run_dir/expected-title.png" inactive
    pointer_to 50 50
    wait_for_screen title "$run_dir/expected-title.png" 0 0 800 600 0.97
}

# play_title_and_quit: the game's window, its title screen as the assets draw it, then Alt+F4
# and status 0.
play_title_and_quit() {
    wait_window
    check_title_and_size
    wait_for_title
    alt_f4
    wait_exit
}

# Points at Play (after wait_for_title).
point_at_play() {
    pointer_to $((button_x + button_w / 2)) $((button_y + button_h / 2))
}

# Clicks Play (after wait_for_title) and waits until the title screen is gone.
start_playing() {
    point_at_play
    hold_button 1 wait_for_change game "$run_dir/expected-title.png" 0.5
}
