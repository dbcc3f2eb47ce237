#!/bin/sh
# The Debian changelog's version is the project's.
# Usage: version_test.sh SOURCE_DIR VERSION
set -eu
changelog=$(sed -n '1s/^quillmore (\([^)]*\)).*/\1/p' "$1/debian/changelog")
[ "$changelog" = "$2" ] || { echo "debian/changelog is at '$changelog', the project at $2"; exit 1; }
