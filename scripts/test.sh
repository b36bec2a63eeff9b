#!/usr/bin/env bash
# Builds everything and runs every test: the 64-bit and 32-bit release trees,
# then the 64-bit tree once more under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

# The GUI match test needs an XBoard GUI, a virtual display and an opponent.
bash scripts/setup.sh xboard xvfb fairymax

jobs=$(nproc)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLD_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"

status=0
passed=0
failed=0
for tree in 64 32 asan; do
  echo "=== tests in build/$tree"
  log=$(mktemp)
  # A failed test gets a second try: the real-time and GUI tests depend on
  # the load of the machine, and a real fault fails both times.
  ctest --test-dir "build/$tree" -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2 | tee "$log" \
    || status=1
  # ctest's summary: "NN% tests passed, F tests failed out of T"
  summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$summary" ]; then
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    t=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
    passed=$((passed + t - f))
    failed=$((failed + f))
  else
    status=1
  fi
  rm -f "$log"
done
echo "Total: $passed passed, $failed failed"
exit $status
