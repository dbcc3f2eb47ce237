#!/bin/sh
# Every test's name is short and readable: no parameter's bytes in it (as
# GoogleTest's "# GetParam() = ..." would put there), at most 120
# characters, so that each result line of ctest fits a wide terminal.
#   test_names_test.sh CTEST BUILD_DIR
set -eu
names=$("$1" --test-dir "$2" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "ctest lists no tests"; exit 1; }
bad=$(printf '%s\n' "$names" | awk 'length($0) > 120 || /GetParam|[^ -~]/')
if [ -n "$bad" ]; then
    echo "test names too long or carrying their parameters:"
    printf '%s\n' "$bad"
    exit 1
fi
