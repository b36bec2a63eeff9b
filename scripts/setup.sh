#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then builds both
# programs into bin/: bin/tarvold64 (x86-64) and bin/tarvold32 (i386).
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for pkg in cmake g++ g++-multilib libboost-dev googletest "$@"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

jobs=$(nproc)
for bits in 64 32; do
  cmake -S . -B "build/$bits" -DCMAKE_BUILD_TYPE=Release -DTARVOLD_BITS=$bits >/dev/null
  cmake --build "build/$bits" -j "$jobs"
done
mkdir -p bin
cp build/64/tarvold64 build/32/tarvold32 bin/
echo "Built bin/tarvold64 and bin/tarvold32."
