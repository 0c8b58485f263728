#!/usr/bin/env bash
# snippets.sh PAGE WORK_DIR CXX INCLUDE_DIR...: compiles every C++ snippet of the guide page PAGE,
# each block fenced with ```cpp, as a translation unit of its own with the engine's warnings made
# errors. A page without a single such block fails too: it is tested because it has fenced code,
# which then has lost its mark.
# Each snippet and the compiler's word on it stay in WORK_DIR.
set -euo pipefail
page=$1 work=$2 cxx=$3
shift 3
includes=()
for dir in "$@"; do
    [ -z "$dir" ] || includes+=(-I "$dir")
done
rm -rf "$work"
mkdir -p "$work"

# Each snippet becomes snippet-N.cpp, and its first line's number in the page goes to lines.txt.
awk -v work="$work" '
    /^```cpp[[:space:]]*$/ { n++; file = work "/snippet-" n ".cpp"; print NR + 1 > (work "/lines.txt"); next }
    file && /^```[[:space:]]*$/ { close(file); file = ""; next }
    file { print > file }
    END { if (file) { print "unclosed snippet at the end of the page" > "/dev/stderr"; exit 1 } }
' "$page"
[ -s "$work/lines.txt" ] || { echo "FAIL: $page holds no \`\`\`cpp snippet" >&2; exit 1; }

failed=0 n=0
while read -r line; do
    n=$((n + 1))
    if "$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror "${includes[@]}" -c "$work/snippet-$n.cpp" \
        -o "$work/snippet-$n.o" 2>"$work/snippet-$n.txt"; then
        echo "$page:$line: snippet $n compiles"
    else
        echo "FAIL: $page:$line: snippet $n does not compile:" >&2
        cat "$work/snippet-$n.txt" >&2
        failed=1
    fi
done <"$work/lines.txt"
exit $failed
