#!/usr/bin/env bash
# Installs the engine component into a scratch prefix and compiles each installed header on its
# own against it (headers/CMakeLists.txt): no public header includes one that is not installed.
# Then all of them beside a program's own classes of names the engine uses inside, with `using
# namespace vorn;`: none of those names is found in vorn.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?}" "${CXX:?}" "${WORK_DIR:?}" "${PUBLIC_HEADERS:?}" "${ENGINE_SOURCE_DIR:?}" "${ENGINE_PRIVATE_DIR:?}"
rm -rf "$WORK_DIR"
prefix=$WORK_DIR/prefix
cmake --install "$BUILD_DIR" --component engine --prefix "$prefix" >/dev/null
cmake -S "$here/headers" -B "$WORK_DIR/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$CXX" \
    "-DEXPECTED_HEADERS=$PUBLIC_HEADERS" -DENGINE_SOURCE_DIR="$ENGINE_SOURCE_DIR" \
    -DENGINE_PRIVATE_DIR="$ENGINE_PRIVATE_DIR"
cmake --build "$WORK_DIR/build" -j"$(nproc)"
echo "each of $(tr ';' '\n' <<<"$PUBLIC_HEADERS" | wc -l) installed headers compiles on its own, and all beside a program's own classes"
