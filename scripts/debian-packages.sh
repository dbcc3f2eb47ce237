#!/bin/sh
# The Debian packages of this checkout, as Debian builds them: the source
# package (dpkg-buildpackage -S) and the binary packages (-b), made in a copy
# of the checkout's files at OUTDIR/quillmore-VERSION so that they land in
# OUTDIR; then lintian on each, failing on any error or warning.
# Usage: debian-packages.sh OUTDIR [JOBS]
set -eu
out=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${2:-$(nproc)}
cd "$(dirname "$0")/.."
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
tree="$out/quillmore-$version"
rm -rf "$tree"
rm -f "$out"/quillmore*_"$version"[._]*
mkdir -p "$tree"
if git rev-parse --git-dir >/dev/null 2>&1; then
    # The files git tracks (or would), as a commit of the checkout would hold them.
    git ls-files -z --cached --others --exclude-standard \
        | tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$tree"
else
    tar --exclude-vcs --anchored --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$tree"
fi

cd "$tree"
dpkg-buildpackage -us -uc -S
DEB_BUILD_OPTIONS="parallel=$jobs${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" dpkg-buildpackage -us -uc -b
cd "$out"
rm -rf "$tree"
# lintian on the source package and the three binary packages: an error or
# a warning fails, information tags are shown.
lintian --fail-on error,warning --display-info --tag-display-limit 0 \
    "quillmore_${version}.dsc" "quillmore-cli_${version}_${arch}.deb" "quillmore_${version}_${arch}.deb" \
    "python3-quillmore_${version}_${arch}.deb"
ls "$out"/*quillmore*_"$version"*
