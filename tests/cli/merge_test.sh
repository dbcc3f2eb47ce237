#!/bin/sh
# merge.sh over the parts of a table: TSV and JSON Lines parts merge into
# the whole run's bytes; a part missing, cut short at a row's end or in the
# middle of one, or one of another split, is named and nothing is printed.
#   merge_test.sh QUILLMORE_CLI MERGE_SCRIPT PATTERNS TARGETS
set -eu
cli=$1 merge=$2 patterns=$3 targets=$4
export QUILLMORE_CLI="$cli"
dir=$(mktemp -d "${TMPDIR:-/tmp}/quillmore-merge.XXXXXX")
trap 'rm -rf "$dir"' EXIT
failures=0

# Parts 0 to MOD-1 of the table in FORMAT into $dir/parts.
split() {
    format=$1 modulus=$2
    rm -rf "$dir/parts"
    mkdir "$dir/parts"
    k=0
    while [ "$k" -lt "$modulus" ]; do
        "$cli" table "$patterns" "$targets" --format "$format" --part "$k/$modulus" --output "$dir/parts/part-$k.$format"
        k=$((k + 1))
    done
}

# The merge must fail with exactly MESSAGE (after "merge.sh: ") and print nothing.
expectRefused() {
    message=$1
    if "$merge" "$dir/parts" "$patterns" "$targets" >"$dir/out" 2>"$dir/err"; then
        echo "merged where it should say: $message"
        failures=$((failures + 1))
    elif [ "$(cat "$dir/err")" != "merge.sh: $message" ] || [ -s "$dir/out" ]; then
        echo "expected 'merge.sh: $message' and nothing printed, got '$(cat "$dir/err")' and $(wc -c <"$dir/out") bytes"
        failures=$((failures + 1))
    fi
}

for format in tsv json; do
    "$cli" table "$patterns" "$targets" --format "$format" >"$dir/whole"
    for modulus in 1 3 7; do
        split "$format" "$modulus"
        "$merge" "$dir/parts" "$patterns" "$targets" >"$dir/merged"
        cmp -s "$dir/merged" "$dir/whole" || { echo "$format in $modulus parts: not the whole table"; failures=$((failures + 1)); }
    done

    part=$dir/parts/part-2.$format
    mv "$part" "$dir/kept"
    expectRefused "part 2 of 7 is missing: $dir/parts/part-2.$format"
    mv "$dir/kept" "$part"

    rows=$(grep -c . "$part")
    [ "$format" = json ] || rows=$((rows - 1))
    head -n -1 "$part" >"$dir/cut"
    cp "$part" "$dir/kept"
    mv "$dir/cut" "$part"
    expectRefused "$part is cut short: it holds $((rows - 1)) of its $rows rows"
    head -c -5 "$dir/kept" >"$part"
    expectRefused "$part is cut short: its last row has no line end"
    mv "$dir/kept" "$part"

    cp "$part" "$dir/parts/part-9.$format"
    expectRefused "$dir/parts/part-9.$format:$([ "$format" = tsv ] && echo 2 || echo 1): its first row is not that of part 9"
    rm "$dir/parts/part-9.$format"
done
[ "$failures" -eq 0 ]
