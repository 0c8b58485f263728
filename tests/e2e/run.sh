#!/usr/bin/env bash
# run.sh SCRIPT [ARGS...]: runs one end-to-end script, and runs it again when it
# exits with 75: the game ended by itself (enemy fire destroyed the player's
# ship) before the script was done. A void attempt's folder is kept beside the
# run's own, with -void-N appended.
set -uo pipefail
script=$(dirname "$0")/$1
shift
attempts=5
rm -rf "${E2E_OUT:?}"-void-*
for attempt in $(seq $attempts); do
    bash "$script" "$@"
    status=$?
    [ $status -eq 75 ] || exit $status
    mv "$E2E_OUT" "$E2E_OUT-void-$attempt"
    echo "Attempt $attempt is void (kept in $E2E_OUT-void-$attempt); playing again."
done
echo "FAIL: the game ended by itself before the checks were done in all $attempts attempts" >&2
exit 1
