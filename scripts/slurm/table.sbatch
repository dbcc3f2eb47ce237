#!/usr/bin/env bash
#SBATCH --job-name=quillmore-table
# One part of a count table per array task:
#
#   sbatch --array=0-(N-1) [--cpus-per-task=C] table.sbatch PATTERNS TARGETS OUTDIR [TABLE OPTION]...
#   merge.sh OUTDIR PATTERNS TARGETS > table.tsv
#
# Task k of N writes the pairs whose place in the table's order is k modulo N
# to OUTDIR/part-k.tsv (part-k.json with --format json), counting on the
# task's CPUs; the table is written to a new file beside it, renamed into
# place once whole, so a part that is there is whole. The options go to the
# table (--from, --base, --reverse, --format). The program is quillmore-cli
# from PATH, or $QUILLMORE_CLI.
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: sbatch --array=0-(N-1) table.sbatch PATTERNS TARGETS OUTDIR [TABLE OPTION]..." >&2
    exit 2
fi
: "${SLURM_ARRAY_TASK_ID:?submit this script as an array job (sbatch --array=0-(N-1))}"
patterns=$1 targets=$2 outdir=$3
shift 3
ext=tsv
previous=""
for option; do
    [[ $option == --format=json || ($previous == --format && $option == json) ]] && ext=json
    previous=$option
done
cli=${QUILLMORE_CLI:-quillmore-cli}
# The task's place among the array's, whatever the array's first number and step.
part=$(((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-0}) / ${SLURM_ARRAY_TASK_STEP:-1}))
jobs=()
if [ -n "${SLURM_CPUS_PER_TASK:-}" ]; then
    jobs=(--jobs "$SLURM_CPUS_PER_TASK")
fi

mkdir -p "$outdir"
"$cli" table "$patterns" "$targets" --part "$part/$SLURM_ARRAY_TASK_COUNT" "${jobs[@]}" "$@" \
    --output "$outdir/part-$part.$ext"
