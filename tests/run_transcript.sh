#!/usr/bin/env bash
# Runs one transcript test: PROGRAM < NAME.in, then compares standard output
# with NAME.out and standard error with NAME.err (empty when that file is
# missing).  Optional companions beside NAME.in:
#   NAME.mask  a sed -E script applied to both actual and expected text first
#              (only for columns that depend on time)
#   NAME.dir/  files copied into the scratch working directory first
#   NAME.files names of files the run writes, compared with NAME.dir.expect/FILE
# The program runs in a scratch directory with a 60 s limit.
set -u
program=$1
script=$2
base=${script%.in}
name=$(basename "$base")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -d "$base.dir" ] && cp -r "$base.dir/." "$work/"

(cd "$work" && timeout 60 "$program" < "$script" > "$work/.stdout" 2> "$work/.stderr")
status=$?
if [ $status -eq 124 ]; then
  echo "$name: timed out"
  exit 1
fi

mask() {
  if [ -f "$base.mask" ]; then sed -E -f "$base.mask"; else cat; fi
}

failed=0
compare() {  # label expected-file actual-file
  local expected=$2 actual=$3
  if [ -f "$expected" ]; then mask < "$expected" > "$work/.expected"; else : > "$work/.expected"; fi
  mask < "$actual" > "$work/.actual"
  if ! cmp -s "$work/.expected" "$work/.actual"; then
    echo "$name: $1 differs (expected vs actual):"
    diff "$work/.expected" "$work/.actual" | head -n 40
    failed=1
  fi
}

compare stdout "$base.out" "$work/.stdout"
compare stderr "$base.err" "$work/.stderr"
if [ -f "$base.files" ]; then
  while read -r file; do
    [ -n "$file" ] && compare "$file" "$base.dir.expect/$file" "$work/$file"
  done < "$base.files"
fi
if [ $status -ne 0 ]; then
  echo "$name: exit status $status"
  failed=1
fi
exit $failed
