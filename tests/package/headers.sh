#!/usr/bin/env bash
# Installs the engine component into a scratch prefix and compiles each installed header on its
# own against it (headers/CMakeLists.txt): no public header includes one that is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${BUILD_DIR:?}" "${CXX:?}" "${WORK_DIR:?}" "${PUBLIC_HEADERS:?}"
rm -rf "$WORK_DIR"
prefix=$WORK_DIR/prefix
cmake --install "$BUILD_DIR" --component engine --prefix "$prefix" >/dev/null
cmake -S "$here/headers" -B "$WORK_DIR/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$CXX" \
    "-DEXPECTED_HEADERS=$PUBLIC_HEADERS"
cmake --build "$WORK_DIR/build" -j"$(nproc)"
echo "each of $(tr ';' '\n' <<<"$PUBLIC_HEADERS" | wc -l) installed headers compiles on its own"
