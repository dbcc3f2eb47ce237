#!/bin/sh
# The whole table from its parts, as one run writes it, once every part is
# there and whole: OUTDIR holds part-K.tsv (or part-K.json) for K = 0 to
# MOD-1, written by `table PATTERNS TARGETS --part K/MOD --output ...`.
#
#   merge.sh OUTDIR PATTERNS TARGETS [--from FORMAT] [--base 0|1] > table.tsv
#
# The libraries are counted (with quillmore-cli list, from PATH or
# $QUILLMORE_CLI, which takes the options) to know the rows of the table. A
# part that is missing, cut short (rows missing at its end, or a last row
# without its line end) or holding a row out of its place is named on
# standard error and nothing is printed: exit status 1. Otherwise TSV parts
# give one header and every row, JSON Lines parts every row, in the table's
# order, each row once.
set -eu

if [ $# -lt 3 ]; then
    echo "usage: merge.sh OUTDIR PATTERNS TARGETS [--from FORMAT] [--base 0|1]" >&2
    exit 2
fi
outdir=$1 patterns=$2 targets=$3
shift 3
cli=${QUILLMORE_CLI:-quillmore-cli}
export LC_ALL=C
tab=$(printf '\t')

fail() {
    echo "merge.sh: $*" >&2
    exit 1
}

# The number of graphs of a library, as the table reads it.
graphs() {
    library=$1
    shift
    listed=$("$cli" list "$library" "$@" 2>/dev/null) || fail "cannot read the library $library (quillmore-cli list)"
    printf '%s\n' "$listed" | grep -c . || true
}
patternCount=$(graphs "$patterns" "$@")
targetCount=$(graphs "$targets" "$@")

ext=""
for candidate in tsv json; do
    for part in "$outdir"/part-*."$candidate"; do
        [ -e "$part" ] || continue
        [ -z "$ext" ] || [ "$ext" = "$candidate" ] || fail "$outdir holds both TSV and JSON parts"
        ext=$candidate
    done
done
[ -n "$ext" ] || fail "no part-*.tsv or part-*.json in $outdir"
set -- "$outdir"/part-*."$ext"

names=""
for part; do
    name=${part##*/}
    number=${name#part-}
    number=${number%."$ext"}
    case $number in
        '' | *[!0-9]*) fail "$part is no part: parts are named part-K.$ext" ;;
    esac
    # A part cut in the middle of a row has no line end after it; a TSV
    # part has a header at least.
    if [ -s "$part" ]; then
        [ "$(tail -c 1 "$part" | od -An -c | tr -d ' ')" = '\n' ] ||
            fail "$part is cut short: its last row has no line end"
    elif [ "$ext" = tsv ]; then
        fail "$part is cut short: it is empty"
    fi
    names="$names$number $part
"
done

# Every part, row by row, in one pass of constant memory: each row's place
# in the table's order, (pattern - 1) * targets + (target - 1), must be the
# part's number K, then K + MOD, K + 2 MOD, ... up to the table's last
# place, and the TSV parts must share one header.
awk -v ext="$ext" -v outdir="$outdir" -v patterns="$patternCount" -v targets="$targetCount" -v names="$names" '
function problem(text) { print "merge.sh: " text > "/dev/stderr"; bad = 1 }
function place(line,    p, t, fields) {
    if (ext == "tsv") {
        if (split(line, fields, "\t") != columns) return -1
        p = fields[1]; t = fields[4]
    } else {
        if (!match(line, /"pattern_entry":[0-9]+[,}]/)) return -1
        p = substr(line, RSTART + 16, RLENGTH - 17)
        if (!match(line, /"target_entry":[0-9]+[,}]/)) return -1
        t = substr(line, RSTART + 15, RLENGTH - 16)
    }
    if (p !~ /^[0-9]+$/ || t !~ /^[0-9]+$/) return -1
    p += 0; t += 0 # numbers, not text, from here on
    if (p < 1 || t < 1 || p > patterns + 0 || t > targets + 0) return -1
    return (p - 1) * targets + (t - 1)
}
BEGIN {
    total = patterns * targets
    files = split(names, lines, "\n") - 1
    for (f = 1; f <= files; f++) {
        space = index(lines[f], " ")
        k = substr(lines[f], 1, space - 1) + 0
        path[f] = substr(lines[f], space + 1); number[f] = k; count[f] = 0; fileOf[path[f]] = f
        if (k in partFile) problem(path[f] " and " partFile[k] " are both part " k)
        partFile[k] = path[f]
    }
}
FNR == 1 {
    f = fileOf[FILENAME]; k = number[f]
    if (ext == "tsv") {
        if (header == "") { header = $0; columns = split($0, ignored, "\t"); headerFile = FILENAME }
        else if ($0 != header) problem(FILENAME " has another header than " headerFile)
        next
    }
}
{
    at = place($0)
    if (at < 0) { problem(FILENAME ":" FNR ": not a row of this table"); nextfile }
    n = ++count[f]
    if (n == 1) {
        first[f] = at
        if (at != k) { problem(FILENAME ":" FNR ": its first row is not that of part " k); nextfile }
    } else if (n == 2) {
        gap[f] = at - first[f]
        if (gap[f] <= 0) { problem(FILENAME ":" FNR ": a row out of its place"); nextfile }
    } else if (at != first[f] + (n - 1) * gap[f]) {
        problem(FILENAME ":" FNR ": a row out of its place"); nextfile
    }
}
END {
    if (bad) exit 1
    # The parts split the table MOD ways: MOD is the step between the rows
    # of a part that holds two or more; with none, each part is one row.
    modulus = 0
    for (f = 1; f <= files; f++)
        if (count[f] >= 2) {
            if (modulus == 0) modulus = gap[f]
            else if (gap[f] != modulus) { problem(path[f] " is a part of another split than the others"); exit 1 }
        }
    ofMod = " of " modulus
    if (modulus == 0) {
        modulus = total
        for (f = 1; f <= files; f++) if (number[f] + 1 > modulus) modulus = number[f] + 1
        ofMod = ""
    }
    for (f = 1; f <= files; f++) {
        k = number[f]
        expected = k < total ? int((total - 1 - k) / modulus) + 1 : 0
        if (k >= modulus) problem(path[f] " is part " k ", beyond the " modulus " parts of the split")
        else if (count[f] < expected) problem(path[f] " is cut short: it holds " count[f] " of its " expected " rows")
        else if (count[f] > expected)
            problem(path[f] " holds " count[f] " rows, more than the " expected " of its part")
    }
    for (k = 0; k < modulus; k++)
        if (!(k in partFile)) problem("part " k ofMod " is missing: " outdir "/part-" k "." ext)
    exit bad
}' "$@" || exit 1

# The rows in the table's order, checked once more as they go out: every
# place once, none missing. A row goes out with its place in front for the
# sort, taken off again by the check.
check='
function fail(text) { print "merge.sh: " text > "/dev/stderr"; exit 1 }
{
    if (++n != $1) fail("the merged table does not hold row " n " where it should")
    print substr($0, index($0, "\t") + 1)
}
END { if (n != patterns * targets) fail("the merged table holds " n " of its " patterns * targets " rows") }'
[ "$ext" = json ] || head -n 1 "$1"
if [ "$ext" = tsv ]; then
    for part; do
        tail -n +2 "$part"
    done | awk -F '\t' -v targets="$targetCount" '{ printf "%.0f\t%s\n", ($1 - 1) * targets + $4, $0 }'
else
    for part; do
        cat "$part"
    done | awk -v targets="$targetCount" '{
        match($0, /"pattern_entry":[0-9]+/); p = substr($0, RSTART + 16, RLENGTH - 16)
        match($0, /"target_entry":[0-9]+/); t = substr($0, RSTART + 15, RLENGTH - 15)
        printf "%.0f\t%s\n", (p - 1) * targets + t, $0
    }'
fi | sort -t "$tab" -k1,1n | awk -v patterns="$patternCount" -v targets="$targetCount" "$check"
