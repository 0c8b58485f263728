# Sourced by the package tests. readme_recipe NAME prints the fenced block of README.md that
# follows the line "<!-- checked by tests/package: NAME -->", without its fences, so that the tests
# build what a reader copies. It fails unless exactly one line is that marker and a closed fenced
# block follows it at once.
readme=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/README.md

readme_recipe() {
    awk -v marker="<!-- checked by tests/package: $1 -->" '
        $0 == marker { ++markers; if (state == "") { state = "marker"; next } }
        state == "marker" { state = ($0 ~ /^```[a-z]*$/) ? "inside" : "no block"; next }
        state == "inside" { if ($0 == "```") { state = "done" } else { body = body $0 "\n" }; next }
        END {
            if (markers != 1) {
                printf "README.md has %d lines \"%s\", not one\n", markers, marker > "/dev/stderr"
                exit 1
            }
            if (state != "done") {
                printf "README.md has no closed fenced block right after \"%s\"\n", marker > "/dev/stderr"
                exit 1
            }
            printf "%s", body
        }' "$readme"
}

# readme_pkg_config_build DIR SOURCE PC_DIR: builds SOURCE as DIR/hello.cpp with README.md's
# pkg-config command, word for word, against the vorn.pc in PC_DIR. The command names g++: it
# runs the compiler under test ($CXX), with the warnings as errors.
readme_pkg_config_build() {
    local command
    command=$(readme_recipe "pkg-config command")
    echo "$command"
    mkdir -p "$1"
    cp "$2" "$1/hello.cpp"
    (
        g++() { "$CXX" -Wall -Wextra -Wpedantic -Werror "$@"; }
        cd "$1"
        export PKG_CONFIG_PATH=$3
        eval "$command"
    )
}
