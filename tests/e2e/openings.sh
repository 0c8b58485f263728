#!/usr/bin/env bash
# Each piece of music's opening occurs once in its loop: no quarter second of it matches
# better than music_recurrence_limit anywhere else in the piece, so that the runs that find
# where the music starts by its opening (find_music_start) can land nowhere but at its start.
source "$(dirname "$0")/lib.sh"

for music in "$QUILLMERE_ASSETS/music/title1.ogg" "$QUILLMERE_ASSETS/music/get_fire.ogg"; do
    out=$("$E2E_PROBE" opening-recurrence "$music" "$music_opening_seconds" "$music_piece_seconds") ||
        fail "cannot read $music"
    recurrence=$(probe_value ncc "$out")
    log "$(basename "$music"): a quarter second of its first $music_opening_seconds s matches at best $recurrence elsewhere in its loop"
    is_below "$recurrence" "$music_recurrence_limit" ||
        fail "a quarter second of $(basename "$music")'s opening recurs elsewhere in its loop (correlation $recurrence, at most $music_recurrence_limit allowed): where it starts could not be told from the repetition"
done
finish
