#!/usr/bin/env bash
# The bash completion of quillmore-cli and quillmore, driven as bash drives
# it: each case sets the words on the line and compares the completions.
# Usage: completion_test.sh SOURCE_DIR QUILLMORE_CLI
set -u
completions=/usr/share/bash-completion/bash_completion
[ -r "$completions" ] || { echo "bash-completion is not installed"; exit 77; }
source "$completions"
source "$1/packaging/quillmore-cli.bash"
source "$1/packaging/quillmore.bash"
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir folder
touch a.drg b.rep script.txt trees.g6

failures=0
expect() {
    local function=$1 expected=$2
    shift 2
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got=""
    if [ "${#COMPREPLY[@]}" -gt 0 ]; then
        got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    fi
    if [ "$got" != "$expected" ]; then
        echo "[$*]: expected '$expected', got '$got'"
        failures=$((failures + 1))
    fi
}

# draw is in every build.
draw=$("$program" --help | grep -q '^  draw ' && echo "draw ")
expect _quillmore_cli "compare convert count ${draw}list session table " ""
expect _quillmore_cli "compare convert count " co
expect _quillmore_cli "--help --version " --
expect _quillmore_cli "--report= --reverse " compare --re
expect _quillmore_cli "--reverse --root1= --root2= " count --r
expect _quillmore_cli "a.drg folder script.txt trees.g6 " compare ""
expect _quillmore_cli "" compare a.drg ""
expect _quillmore_cli "a.drg folder script.txt trees.g6 " compare --root1 2 a.drg 1 ""
expect _quillmore_cli "graph6 " convert a.drg --to gr
expect _quillmore_cli "dot drg " convert a.drg --to d
expect _quillmore_cli "drg " list --from d
expect _quillmore_cli "0 1 " list --base ""
expect _quillmore_cli "a.drg b.rep folder script.txt trees.g6 " convert a.drg -o ""
expect _quillmore_cli "a.drg b.rep folder script.txt trees.g6 " compare --report ""
expect _quillmore_cli "a.drg b.rep folder script.txt trees.g6 " session ""
expect _quillmore_cli "a.drg b.rep folder script.txt trees.g6 " table a.drg ""
expect _quillmore_cli "--output= " table --o
expect _quillmore_cli "json tsv " table a.drg a.drg --format ""
expect _quillmore_cli "json " table a.drg a.drg --format j
expect _quillmore_cli "--reverse " table --r
expect _quillmore_cli "--base= --format= --from= --help --jobs= --output= --part= --reverse " table --
expect _quillmore_cli "--base= --format= --from= --help --jobs= --output= --part= " table --reverse --
expect _quillmore_cli "--root1= --root2= " compare --root1=2 --roo
expect _quillmore_cli "--report= " compare --reverse --root1 2 --re
expect _quillmore_cli "0 1 " table --base ""
expect _quillmore_cli "a.drg b.rep folder script.txt trees.g6 " table a.drg a.drg --output ""
expect _quillmore_cli "" table a.drg a.drg --jobs ""
if [ -n "$draw" ]; then
    expect _quillmore_cli "a.drg folder script.txt trees.g6 " draw ""
    expect _quillmore_cli "" draw a.drg ""
    expect _quillmore_cli "a.drg b.rep folder script.txt trees.g6 " draw a.drg 1 -o ""
    expect _quillmore_cli "a.drg b.rep folder script.txt trees.g6 " draw a.drg 1 --output ""
    expect _quillmore_cli "" draw -o tree.svg a.drg ""
    expect _quillmore_cli "--output= " draw --o
    expect _quillmore_cli "pdf png svg tikz " draw a.drg 1 --to ""
    expect _quillmore_cli "level tidy " draw a.drg 1 --layout ""
    expect _quillmore_cli "beside inside none " draw a.drg 1 --labels ""
fi
expect _quillmore "a.drg b.rep folder " ""
expect _quillmore "--help --version " --
[ "$failures" -eq 0 ]
