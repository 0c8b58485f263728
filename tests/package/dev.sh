#!/usr/bin/env bash
# The engine's package for developers, libvorn-dev, as a developer meets it: lintian finds no
# errors (everything it says is shown); unpacked, it holds the public headers, libvorn.a, the
# CMake package, vorn.pc, the examples' sources and the API reference, and nothing of the game;
# and an example builds from it twice, through find_package(Vorn) with the examples' own CMake
# project and through pkg-config with README.md's command, and each build runs as a new user
# runs it (examples/run.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/readme_recipe.sh"
: "${PACKAGE_DIR:?}" "${WORK_DIR:?}" "${CXX:?}" "${E2E_PROBE:?}"
deb=$(ls "$PACKAGE_DIR"/libvorn-dev_*.deb)
rm -rf "$WORK_DIR"
mkdir -p "$WORK_DIR"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

echo "lintian $deb:"
lintian "$deb"
echo "lintian: no errors"

root=$WORK_DIR/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/libvorn-dev
for file in include/Vorn/System/Game.hpp include/Vorn/System/World.hpp share/doc/libvorn-dev/copyright \
    share/doc/libvorn-dev/changelog.gz share/doc/libvorn-dev/html/index.html \
    share/doc/libvorn-dev/html/classvorn_1_1World.html share/doc/libvorn-dev/examples/CMakeLists.txt \
    share/doc/libvorn-dev/examples/move.cpp; do
    [ -f "$root/usr/$file" ] || fail "the package has no /usr/$file"
done
for file in libvorn.a VornConfig.cmake VornTargets.cmake vorn.pc; do
    [ -n "$(find "$root" -name "$file")" ] || fail "the package has no $file"
done
[ -z "$(find "$root" -name BroadPhase.hpp -o -name ListCheck.hpp)" ] || fail "the package holds private headers"
[ -z "$(find "$root" -path '*games*' -o -name '*.desktop' -o -name 'quillmere*')" ] || fail "the package holds parts of the game"

# run_example BINARY NAME: the example on a display of its own, closed through its close button.
run_example() {
    E2E_PROBE=$E2E_PROBE EXAMPLE_OUT=$WORK_DIR/run-$2 \
        bash "$here/../own_display.sh" bash "$here/../examples/run.sh" "$1" "vorn example: move"
}

echo "find_package(Vorn), with the package's examples project:"
cmake -S "$doc/examples" -B "$WORK_DIR/cmake" -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$WORK_DIR/cmake" --target example_move
run_example "$WORK_DIR/cmake/example_move" cmake

echo "pkg-config:"
pc_dir=$(dirname "$(find "$root" -name vorn.pc)")
flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs vorn)
echo "pkg-config --cflags --libs vorn: $flags"
include_dir=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=includedir vorn)
[ "$(realpath "$include_dir")" = "$(realpath "$root/usr/include")" ] ||
    fail "vorn.pc names $include_dir for the headers, not the package's own"
# README.md's pkg-config command, word for word, on the move example as hello.cpp.
readme_pkg_config_build "$WORK_DIR/pkg-config" "$doc/examples/move.cpp" "$pc_dir"
run_example "$WORK_DIR/pkg-config/hello" pkg-config
