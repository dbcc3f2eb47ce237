#!/bin/sh
# The window's desktop files: the MIME types read by update-mime-database
# give .drg and .rep their types, the desktop entry opens those types, and
# the AppStream metainfo passes appstreamcli where it is installed.
# Usage: desktop_files_test.sh SOURCE_DIR
set -eu
ui="$1/src/ui"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

if command -v update-mime-database >/dev/null; then
    mkdir -p "$work/mime/packages"
    cp "$ui/quillmore-mime.xml" "$work/mime/packages/quillmore.xml"
    update-mime-database "$work/mime"
    for glob in 'text/x-quillmore-library:\*.drg' 'text/x-quillmore-report:\*.rep'; do
        grep -q ":$glob\$" "$work/mime/globs2" || { echo "no glob $glob"; status=1; }
    done
else
    echo "shared-mime-info is not installed: the MIME types are not checked"
fi

types=$(sed -n 's/^MimeType=//p' "$ui/quillmore.desktop" | tr ';' ' ')
[ -n "$types" ] || { echo "the desktop entry names no MIME type"; status=1; }
for type in $types; do
    grep -q "<mime-type type=\"$type\">" "$ui/quillmore-mime.xml" || { echo "$type is not defined"; status=1; }
done
grep -q '^Exec=quillmore %F$' "$ui/quillmore.desktop" || { echo "the desktop entry passes no files"; status=1; }

if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$ui/org.quillmore.Quillmore.metainfo.xml" || status=1
else
    echo "appstreamcli is not installed: the metainfo is not validated"
fi
exit "$status"
