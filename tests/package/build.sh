#!/usr/bin/env bash
# Builds the Debian packages of this build folder (the game's and libvorn-dev) into $PACKAGE_DIR
# with CPack.
set -euo pipefail
: "${PACKAGE_DIR:?}" "${CPACK_CONFIG:?}"
rm -rf "$PACKAGE_DIR"
mkdir -p "$PACKAGE_DIR"
cpack -G DEB --config "$CPACK_CONFIG" -B "$PACKAGE_DIR"
for deb in "$PACKAGE_DIR"/quillmere_*.deb "$PACKAGE_DIR"/libvorn-dev_*.deb; do
    echo "Built $deb:"
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
done
