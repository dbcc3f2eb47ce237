#!/bin/sh
# A table in three parts through GNU parallel, merged as the README shows,
# against the whole run: the same bytes.
#   table_parallel_test.sh QUILLMORE_CLI MERGE_SCRIPT LIBRARY...
set -eu
cli=$1 merge=$2
shift 2
command -v parallel >/dev/null || { echo "GNU parallel is missing (Debian package parallel)"; exit 77; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/quillmore-parallel.XXXXXX")
trap 'rm -rf "$dir"' EXIT
for patterns; do
    for targets; do
        parallel --will-cite "$cli" table "$patterns" "$targets" --part {}/3 --output "$dir/part-{}.tsv" ::: 0 1 2
        QUILLMORE_CLI=$cli "$merge" "$dir" "$patterns" "$targets" >"$dir/merged.tsv"
        "$cli" table "$patterns" "$targets" >"$dir/whole.tsv"
        cmp "$dir/merged.tsv" "$dir/whole.tsv"
        rm "$dir"/part-*.tsv
    done
done
echo "three parts through GNU parallel merge into the whole table"
