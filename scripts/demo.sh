#!/usr/bin/env bash
# A short batch demo of quillmore-cli on the sample libraries in data/: lists
# a library, runs a few comparisons (closed-form and general method), shows a
# refused graph, then prints the report they wrote.
# Usage: scripts/demo.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
if [ ! -d "$1" ]; then
    echo "demo: the build folder $1 does not exist; build first (make build)." >&2
    exit 1
fi
build="$(cd "$1" && pwd)"
cli="$build/src/cli/quillmore-cli"
if [ ! -x "$cli" ]; then
    echo "demo: $cli is missing; build first (make build)." >&2
    exit 1
fi

cd "$(dirname "$0")/.."
missing=0
for library in two_graphs.drg shapes.drg examples.drg rejected.drg; do
    if [ ! -f "data/$library" ]; then
        echo "demo: the sample library data/$library is missing." >&2
        missing=1
    fi
done
if [ "$missing" -ne 0 ]; then
    echo "demo: cannot run without the sample libraries." >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
report="$work/report.rep"

step() {
    echo
    echo "\$ quillmore-cli $*"
    "$cli" "$@"
}

step list data/shapes.drg
step compare data/two_graphs.drg 1 data/two_graphs.drg 2 --report "$report"
step compare data/shapes.drg 6 data/examples.drg 3 --report "$report"
step compare data/examples.drg 1 data/examples.drg 3 --report "$report"
step compare data/examples.drg 4 data/examples.drg 3 --root1 2 --report "$report"
step compare data/shapes.drg 4 data/shapes.drg 10 --report "$report"
step compare data/shapes.drg 4 data/shapes.drg 8 --reverse --report "$report"
step compare data/rejected.drg 3 data/shapes.drg 10 --report "$report" || echo "(refused, exit status 1)"

echo
echo "The report these runs wrote:"
tr -d '\r' < "$report"
