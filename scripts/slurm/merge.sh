#!/bin/sh
# The table of the parts in OUTDIR/part-*.tsv, as the whole run writes it:
# one header, then every part's rows sorted on the two entry columns.
#
#   merge.sh OUTDIR > table.tsv
set -eu

if [ $# -ne 1 ]; then
    echo "usage: merge.sh OUTDIR" >&2
    exit 2
fi
set -- "$1"/part-*.tsv
if [ ! -e "$1" ]; then
    echo "merge.sh: no part-*.tsv in $(dirname "$1")" >&2
    exit 1
fi
head -n 1 "$1"
for part; do
    tail -n +2 "$part"
done | LC_ALL=C sort -t "$(printf '\t')" -k1,1n -k4,4n
