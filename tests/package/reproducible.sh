#!/usr/bin/env bash
# Builds the Debian packages a second time and checks that they are the same, byte for byte, as
# the ones in $PACKAGE_DIR: from a copy of the sources at another path, in a build folder at
# another path, built with another umask, time zone and locale, and of course at another time.
# Only what goes into the packages is built. When a package differs, says which of its members
# differ and how; the second packages are kept in $PACKAGE_DIR/rebuilt for a closer look
# (diffoscope FIRST SECOND).
set -euo pipefail
: "${PACKAGE_DIR:?}" "${SOURCE_DIR:?}" "${SOURCE_DATE_EPOCH:?}"

scratch=$(mktemp -d /tmp/quillmere-rebuild.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
sources=$scratch/sources-elsewhere

# The sources as a fresh clone would hold them, with what is not committed yet: the files git
# knows of and the new ones it does not ignore. Outside a git checkout, all but the build folders.
mkdir "$sources"
if git -C "$SOURCE_DIR" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # A tracked file deleted and not yet committed is not among the sources the first build had.
    git -C "$SOURCE_DIR" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$SOURCE_DIR/$file" ] || [ -L "$SOURCE_DIR/$file" ] && printf '%s\0' "$file"
        done | (cd "$SOURCE_DIR" && tar --null --files-from=- -cf -) | tar -C "$sources" -xf -
else
    tar -C "$SOURCE_DIR" --anchored --exclude='./build*' --exclude=./.git -cf - . | tar -C "$sources" -xf -
fi

# The copy's own scripts build it, in its own build-release, as scripts/package builds the first.
(
    umask 0002
    export TZ=Pacific/Kiritimati LC_ALL=C
    source "$sources/scripts/common.sh"
    build_release quillmere icons docs
    make_packages "$root/build-release"
)
rebuilt=$PACKAGE_DIR/rebuilt
rm -rf "$rebuilt"
mkdir -p "$rebuilt"
mv "$sources"/build-release/*.deb "$rebuilt"/

# differing_members FIRST SECOND: what differs between two .deb files: the ar members, and in each
# compressed tar the entries' names, modes, owners and times, and the files' contents.
differing_members() {
    local first second work
    first=$(realpath "$1")
    second=$(realpath "$2")
    work=$(mktemp -d "$scratch/compare.XXXXXX")
    mkdir "$work/1" "$work/2"
    (cd "$work/1" && ar x "$first")
    (cd "$work/2" && ar x "$second")
    diff -u --label first --label second <(ar tv "$first") <(ar tv "$second") | sed 's/^/    ar: /' || true
    local member
    for member in $(ar t "$first"); do
        [ -f "$work/2/$member" ] || continue
        cmp -s "$work/1/$member" "$work/2/$member" && continue
        echo "  member $member differs"
        case $member in
        *.tar.*) ;;
        *) continue ;;
        esac
        local tar1=$work/1/$member.tar tar2=$work/2/$member.tar
        decompress "$work/1/$member" >"$tar1"
        decompress "$work/2/$member" >"$tar2"
        if cmp -s "$tar1" "$tar2"; then
            echo "    its tar is the same: the compressor's header or settings differ"
            continue
        fi
        diff -u --label first --label second <(tar -tvf "$tar1" --numeric-owner --full-time) \
            <(tar -tvf "$tar2" --numeric-owner --full-time) | sed 's/^/    entries: /' || true
        mkdir "$tar1.d" "$tar2.d"
        tar -C "$tar1.d" -xf "$tar1"
        tar -C "$tar2.d" -xf "$tar2"
        diff -rq --no-dereference "$tar1.d" "$tar2.d" |
            sed -e "s|^Files $tar1.d/\(.*\) and .* differ\$|\1 differs|" \
                -e "s|$tar1.d|first|; s|$tar2.d|second|; s/^/    contents: /" || true
    done
}

# The member's compression, told by its name, undone to standard output.
decompress() {
    case $1 in
    *.gz) gzip -dc "$1" ;;
    *.xz) xz -dc "$1" ;;
    *.zst) zstd -dcq "$1" ;;
    *) cat "$1" ;;
    esac
}

status=0
for first in "$PACKAGE_DIR"/quillmere_*.deb "$PACKAGE_DIR"/libvorn-dev_*.deb; do
    name=$(basename "$first")
    second=$rebuilt/$name
    if [ ! -f "$second" ]; then
        echo "FAIL: the second build made no $name" >&2
        status=1
    elif cmp -s "$first" "$second"; then
        echo "reproducible: $name $(sha256sum "$first" | cut -d' ' -f1)"
    else
        echo "FAIL: $name differs when built again from the same sources elsewhere:" >&2
        differing_members "$first" "$second" >&2
        status=1
    fi
done
exit $status
