#!/usr/bin/env bash
# Installs the engine component into a scratch prefix, then builds against it as README.md tells
# a newcomer to: its hello.cpp with its CMakeLists.txt (which sets no C++ standard of its own) and
# with its pkg-config command, each taken word for word from README.md; and a small program of
# our own with the same CMakeLists.txt, run to show the engine and SFML work through it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/readme_recipe.sh"
: "${BUILD_DIR:?}" "${CONSUMER_SOURCE:?}" "${CXX:?}" "${WORK_DIR:?}"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
rm -rf "$WORK_DIR"
prefix=$WORK_DIR/prefix
cmake --install "$BUILD_DIR" --component engine --prefix "$prefix"

[ -f "$prefix/include/Vorn/System/Game.hpp" ] && [ -f "$prefix/include/Vorn/Utility/Timer.hpp" ] ||
    fail "the engine's headers are not under include/Vorn"
for file in libvorn.a VornConfig.cmake VornConfigVersion.cmake VornTargets.cmake vorn.pc; do
    [ -n "$(find "$prefix" -name "$file")" ] || fail "the install has no $file"
done
if [ -n "$(find "$prefix" -name quillmere -o -name '*.desktop' -o -path '*/icons/*' -o -path '*/games/*')" ]; then
    fail "the engine component installed parts of the game"
fi

# cmake_recipe DIR SOURCE: builds SOURCE, as hello.cpp, with README.md's CMakeLists.txt in DIR,
# with the engine's own warnings as errors.
cmake_recipe() {
    mkdir -p "$1"
    readme_recipe CMakeLists.txt >"$1/CMakeLists.txt"
    cp "$2" "$1/hello.cpp"
    cmake -S "$1" -B "$1/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$CXX" \
        "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    cmake --build "$1/build"
}

# README.md's hello.cpp ends with 1 when there is no display, after the engine said why.
expect_no_display() {
    local status=0
    (cd "$(dirname "$1")" && env -u DISPLAY "$1" 2>no-display.txt) || status=$?
    [ "$status" = 1 ] || fail "$1 without a display ended with status $status, not 1"
    grep -qxF "A graphical display is needed, but none could be opened (DISPLAY unset)" \
        "$(dirname "$1")/no-display.txt" || fail "$1 did not say that it needs a display"
}

echo "README.md's hello.cpp with its CMakeLists.txt:"
readme_recipe hello.cpp >"$WORK_DIR/hello.cpp"
cmake_recipe "$WORK_DIR/cmake" "$WORK_DIR/hello.cpp"
expect_no_display "$WORK_DIR/cmake/build/hello"

echo "README.md's hello.cpp with its pkg-config command:"
readme_pkg_config_build "$WORK_DIR/pkg-config" "$WORK_DIR/hello.cpp" \
    "$(dirname "$(find "$prefix" -name vorn.pc)")"
expect_no_display "$WORK_DIR/pkg-config/hello"

echo "A program of our own with README.md's CMakeLists.txt:"
cmake_recipe "$WORK_DIR/consumer" "$CONSUMER_SOURCE/main.cpp"
output=$("$WORK_DIR/consumer/build/hello")
echo "consumer: $output"
[ "$output" = "image 4x5, timer started" ] || fail "unexpected output"
