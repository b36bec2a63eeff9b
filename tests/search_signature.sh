#!/usr/bin/env bash
# Runs search_bench and compares its node total with the stored signature.
# The total moves with any change to what the search or the evaluation
# computes, also one that every other test lets through.
#
# usage: search_signature.sh SEARCH_BENCH SIGNATURE_FILE
set -u
bench=$1
file=$2

expected=$(grep -v '^#' "$file" | tr -d '[:space:]')
if [[ ! $expected =~ ^[0-9]+$ ]]; then
  echo "no node total in $file"
  exit 1
fi
output=$("$bench") || { echo "search_bench failed"; printf '%s\n' "$output"; exit 1; }
total=$(printf '%s\n' "$output" | sed -n -E 's/^total nodes ([0-9]+) .*/\1/p')
if [[ $total != "$expected" ]]; then
  printf '%s\n' "$output"
  echo "total nodes ${total:-missing}, expected $expected (see $file)"
  exit 1
fi
echo "total nodes $total"
