#!/usr/bin/env bash
# Debian's checks on the package: lintian (no errors; everything it says is shown), and the
# menu entry and the AppStream metainfo each through its validator.
set -euo pipefail
: "${PACKAGE_DIR:?}"
deb=$(ls "$PACKAGE_DIR"/quillmere_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

echo "lintian $deb:"
lintian "$deb"
echo "lintian: no errors"
desktop-file-validate "$root"/usr/share/applications/*.desktop
echo "desktop-file-validate: accepted"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
