#!/usr/bin/env bash
# Builds the Debian package of this build folder into $PACKAGE_DIR with CPack.
set -euo pipefail
: "${PACKAGE_DIR:?}" "${CPACK_CONFIG:?}"
rm -rf "$PACKAGE_DIR"
mkdir -p "$PACKAGE_DIR"
cpack -G DEB --config "$CPACK_CONFIG" -B "$PACKAGE_DIR"
deb=$(ls "$PACKAGE_DIR"/quillmere_*.deb)
echo "Built $deb:"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
