#!/bin/sh
# `cmake --install` into a fresh prefix: stripped programs, the manual
# pages, the completion, the desktop files and the sample libraries, and the
# installed batch command counting on an installed library; with PYTHON, the
# Python package, stripped and imported by PYTHON from outside the tree.
# Usage: install_test.sh BUILD_DIR [PYTHON]
# QM_PYTHON_PRELOAD: what PYTHON preloads to import a sanitized module.
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
status=0
for file in bin/quillmore-cli share/man/man1/quillmore-cli.1 share/bash-completion/completions/quillmore-cli \
            share/quillmore/data/examples.drg share/quillmore/data/shapes.drg \
            share/quillmore/slurm/table.sbatch share/quillmore/slurm/merge.sh; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done
if [ -f "$1/src/ui/quillmore" ]; then
    for file in bin/quillmore share/man/man1/quillmore.1 share/applications/quillmore.desktop \
                share/mime/packages/quillmore.xml share/metainfo/org.quillmore.Quillmore.metainfo.xml \
                share/icons/hicolor/scalable/apps/quillmore.svg share/bash-completion/completions/quillmore; do
        [ -f "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
    done
fi
python=${2:-}
module=""
if [ -n "$python" ]; then
    module=$(ls "$prefix"/lib/python3*/dist-packages/quillmore/_engine*.so 2>/dev/null || true)
    [ -n "$module" ] || { echo "not installed: lib/python3.X/dist-packages/quillmore"; status=1; }
fi
for program in "$prefix"/bin/* $module; do
    if readelf -S "$program" | grep -q '\.debug_info'; then
        echo "not stripped: $program"
        status=1
    fi
done
data="$prefix/share/quillmore/data"
counted=$("$prefix/bin/quillmore-cli" count "$data/examples.drg" 1 "$data/examples.drg" 3)
[ "$counted" = "32 substitutions" ] || { echo "installed count: $counted"; status=1; }
if [ -n "$module" ]; then
    packages=$(dirname "$(dirname "$module")")
    preload=${QM_PYTHON_PRELOAD:-}
    imported=$(cd / && PYTHONPATH="$packages" LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 "$python" -c 'import sys, quillmore; t = quillmore.read(sys.argv[1]); print(quillmore.__file__, quillmore.count(t[0], t[2]))' "$data/examples.drg")
    [ "$imported" = "$packages/quillmore/__init__.py 32" ] || { echo "installed module: $imported"; status=1; }
fi
exit "$status"
