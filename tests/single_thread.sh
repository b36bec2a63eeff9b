#!/usr/bin/env bash
# The engine runs on one thread: a session that searches (a fixed-depth bench,
# then a self-play game, which searches from fresh game positions) must start
# no thread and no process.  strace -f sees every clone, fork and vfork.
# Usage: single_thread.sh PROGRAM
set -u
program=$(realpath "$1")

command -v strace > /dev/null || { echo "single_thread: strace is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

printf 'bench 5\nsd 1\nplayself\nquit\n' |
  strace -f -qq -e trace=clone,clone3,fork,vfork -o trace.txt "$program" > stdout.txt 2> stderr.txt
status=$?
[ $status -eq 0 ] || { echo "single_thread: exit status $status"; exit 1; }
grep -q '^dlt: ' stdout.txt || { echo "single_thread: the session did not search"; exit 1; }
if grep -q -E 'clone|fork' trace.txt; then
  echo "single_thread: the program started threads or processes:"
  head -n 20 trace.txt
  exit 1
fi
echo "single_thread: no thread started"
