#!/usr/bin/env bash
# The developers' package holds a page of the API reference for every page of the guide: the
# page named by the label of each docs/guide/*.md's title ("# Title {#label}" gives label.html).
set -euo pipefail
: "${PACKAGE_DIR:?}" "${WORK_DIR:?}" "${GUIDE_DIR:?}"
deb=$(ls "$PACKAGE_DIR"/libvorn-dev_*.deb)
rm -rf "$WORK_DIR"
mkdir -p "$WORK_DIR"
dpkg-deb -x "$deb" "$WORK_DIR/root"
html=$WORK_DIR/root/usr/share/doc/libvorn-dev/html
pages=0
for page in "$GUIDE_DIR"/*.md; do
    label=$(sed -n '1s/^# .* {#\([A-Za-z0-9_]*\)}$/\1/p' "$page")
    [ -n "$label" ] || { echo "FAIL: $page does not open with \"# Title {#label}\"" >&2; exit 1; }
    [ -f "$html/$label.html" ] || { echo "FAIL: the package has no $label.html for $page" >&2; exit 1; }
    grep -q "href=\"$label.html\"" "$html/index.html" "$html/getting_started.html" ||
        { echo "FAIL: neither the main page nor the guide's first page links to $label.html" >&2; exit 1; }
    pages=$((pages + 1))
done
[ $pages -gt 0 ] || { echo "FAIL: no guide pages in $GUIDE_DIR" >&2; exit 1; }
echo "the package holds all $pages pages of the guide"
