#!/usr/bin/env bash
# Installs what is missing, builds Kelvane (only the program and the libraries it is made of,
# no tests or benchmarks) and starts it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
dir=$(bash scripts/build.sh kelvane | tail -n 1)
exec "$dir/app/kelvane" "$@"
