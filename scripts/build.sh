#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize): every target, or only
# the targets named after the options (and what they need).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build; extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize; extra=(-DKELVANE_SANITIZE=ON -DKELVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  shift
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake -S . -B "$dir" -G Ninja "${extra[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
echo "$dir"
