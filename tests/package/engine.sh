#!/usr/bin/env bash
# Installs the engine component into a scratch prefix, then configures, builds and runs a
# small project that finds it with find_package(Vorn) and links Vorn::vorn.
set -euo pipefail
: "${BUILD_DIR:?}" "${CONSUMER_SOURCE:?}" "${CXX:?}" "${WORK_DIR:?}"
rm -rf "$WORK_DIR"
prefix=$WORK_DIR/prefix
cmake --install "$BUILD_DIR" --component engine --prefix "$prefix"

[ -f "$prefix/include/Vorn/System/Game.hpp" ] && [ -f "$prefix/include/Vorn/Utility/Timer.hpp" ] ||
    { echo "FAIL: the engine's headers are not under include/Vorn" >&2; exit 1; }
for file in libvorn.a VornConfig.cmake VornConfigVersion.cmake VornTargets.cmake; do
    [ -n "$(find "$prefix" -name "$file")" ] || { echo "FAIL: the install has no $file" >&2; exit 1; }
done
if [ -n "$(find "$prefix" -name quillmere -o -name '*.desktop' -o -path '*/icons/*' -o -path '*/games/*')" ]; then
    echo "FAIL: the engine component installed parts of the game" >&2
    exit 1
fi

cmake -S "$CONSUMER_SOURCE" -B "$WORK_DIR/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$CXX"
cmake --build "$WORK_DIR/build"
output=$("$WORK_DIR/build/consumer")
echo "consumer: $output"
[ "$output" = "image 4x5, timer started" ] || { echo "FAIL: unexpected output" >&2; exit 1; }
