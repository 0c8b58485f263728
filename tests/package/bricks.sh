#!/usr/bin/env bash
# The bricks game as a developer builds it from libvorn-dev: unpacked, its own CMake project in
# the package's examples finds the engine with find_package(Vorn) and links Vorn::vorn, builds
# with warnings as errors, and the build is played by script (examples/play-bricks.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${PACKAGE_DIR:?}" "${WORK_DIR:?}" "${CXX:?}" "${E2E_PROBE:?}"
deb=$(ls "$PACKAGE_DIR"/libvorn-dev_*.deb)
rm -rf "$WORK_DIR"
mkdir -p "$WORK_DIR"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

root=$WORK_DIR/root
dpkg-deb -x "$deb" "$root"
source_dir=$root/usr/share/doc/libvorn-dev/examples/bricks
[ -f "$source_dir/CMakeLists.txt" ] || fail "the package has no bricks game under the examples"

cmake -S "$source_dir" -B "$WORK_DIR/build" -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$WORK_DIR/build"
E2E_PROBE=$E2E_PROBE EXAMPLE_OUT=$WORK_DIR/play \
    bash "$here/../own_display.sh" bash "$here/../examples/play-bricks.sh" "$WORK_DIR/build/example_bricks"
