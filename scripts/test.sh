#!/usr/bin/env bash
# Builds everything and runs every test: the 64-bit and 32-bit release trees,
# then the 64-bit tree once more under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

# The GUI match test needs an XBoard GUI, a virtual display and an opponent;
# the one-thread test needs strace.
bash scripts/setup.sh xboard xvfb fairymax strace

jobs=$(nproc)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLD_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"

status=0
passed=0
failed=0

# Runs one group of tests of a tree and adds its ctest summary
# ("NN% tests passed, F tests failed out of T") to the totals.  The second
# argument (yes or no) says whether the group may be empty in this tree.
run_group() {
  local tree=$1 may_be_empty=$2
  shift 2
  local log summary f t
  log=$(mktemp)
  ctest --test-dir "build/$tree" -j "$jobs" --output-on-failure --timeout 600 "$@" | tee "$log" \
    || status=1
  summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$summary" ]; then
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    t=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
    passed=$((passed + t - f))
    failed=$((failed + f))
  elif [ "$may_be_empty" != yes ]; then
    status=1
  fi
  rm -f "$log"
}

for tree in 64 32 asan; do
  echo "=== tests in build/$tree"
  # Unit, transcript and every other deterministic test: one try, so a
  # fault that shows only now and then still fails the run.
  run_group "$tree" no -LE 'timing|match' --no-tests=error
  # The real-time and GUI tests depend on the load of the machine: a second
  # try, and a real fault fails both times.  Not every tree has both labels
  # (the GUI match runs only in the 64-bit release tree).
  run_group "$tree" yes -L 'timing|match' --no-tests=ignore --repeat until-pass:2
done
echo "Total: $passed passed, $failed failed"
exit $status
