#!/usr/bin/env bash
# Debian's checks on the package: lintian, pedantic and with its hints, says nothing at all
# (what the package overrides, each with its reason, is shown apart), and the menu entry and the
# AppStream metainfo each pass their validator.
set -euo pipefail
: "${PACKAGE_DIR:?}"
deb=$(ls "$PACKAGE_DIR"/quillmere_*.deb)
root=$(mktemp -d)
report=$(mktemp)
trap 'rm -rf "$root" "$report"' EXIT
dpkg-deb -x "$deb" "$root"

echo "lintian --pedantic --info --show-overrides $deb:"
status=0
# Its tags come on standard output; standard error only says such things as that it runs as root.
lintian --pedantic --info --show-overrides "$deb" >"$report" || status=$?
cat "$report"
# Overridden tags are marked O: (and their reasons N:); anything else is a finding.
findings=$(grep -vE '^(O|N):( |$)' "$report" || true)
if [ -n "$findings" ] || [ $status -ne 0 ]; then
    echo "FAIL: lintian ended with status $status and reports:" >&2
    echo "$findings" >&2
    exit 1
fi
echo "lintian: nothing reported beyond the package's own overrides"
desktop-file-validate "$root"/usr/share/applications/*.desktop
echo "desktop-file-validate: accepted"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
