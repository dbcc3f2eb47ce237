#!/bin/sh
# The shared libraries the batch command loads, as the dynamic loader
# resolves them (those it names and all they need): the C and C++ runtimes
# and nauty's, never a library of Qt, X, OpenGL or ICU.
program=$1
libraries=$(ldd "$program") || { echo "ldd cannot read $program" >&2; exit 1; }
for expected in libc.so libstdc++.so libnauty.so; do
    printf '%s\n' "$libraries" | grep -q "$expected" || { echo "$program does not load $expected?" >&2; exit 1; }
done
graphics=$(printf '%s\n' "$libraries" | grep -E 'libQt|libX|libxcb|libxkb|libGL|libEGL|libOpenGL|libicu|libwayland')
if [ -n "$graphics" ]; then
    echo "$program loads:" >&2
    printf '%s\n' "$graphics" >&2
    exit 1
fi
