#!/usr/bin/env bash
# Clones this repository twice, builds both clones and runs their whole test
# suites at the same moment on this machine, as two checkouts of one user
# would: a test that writes to a fixed place fails one of them. Cloned is
# the last commit of the current branch; changes not committed are not.
# Usage: scripts/test-two-clones.sh [JOBS]   (default: JOBS from the
# environment, or 4; each build and each test run uses that many)
set -euo pipefail

jobs="${1:-${JOBS:-4}}"
repository="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/quillmore-two-clones-XXXXXX")"
trap 'rm -rf "$work"' EXIT

for clone in one two; do
    echo "Cloning and building $clone..."
    git clone --quiet "$repository" "$work/$clone"
    if ! { cmake -S "$work/$clone" -B "$work/$clone/build" -DQUILLMORE_BUILD_BENCH=OFF &&
           cmake --build "$work/$clone/build" -j "$jobs"; } > "$work/$clone-build.log" 2>&1; then
        tail -n 30 "$work/$clone-build.log"
        echo "test-two-clones: building clone $clone failed." >&2
        exit 1
    fi
done

echo "Running both test suites at once..."
(cd "$work/one/build" && ctest -j "$jobs" --output-on-failure) > "$work/one-test.log" 2>&1 &
first=$!
(cd "$work/two/build" && ctest -j "$jobs" --output-on-failure) > "$work/two-test.log" 2>&1 &
second=$!
status=0
wait "$first" || status=1
wait "$second" || status=1

for clone in one two; do
    echo "Clone $clone: $(grep -E 'tests passed|tests failed' "$work/$clone-test.log" || echo 'no summary')"
done
if [ "$status" -ne 0 ]; then
    for clone in one two; do
        grep -E '\*\*\*|Failed|Timeout' "$work/$clone-test.log" | sed "s/^/$clone: /" || true
    done
    echo "test-two-clones: the two test runs got in each other's way." >&2
fi
exit "$status"
