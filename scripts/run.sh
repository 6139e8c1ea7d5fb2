#!/usr/bin/env bash
# Installs what is missing, builds the release app folder and starts KLFVAULT.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEYLOFT_TESTS=OFF -DKEYLOFT_BENCHMARKS=OFF
cmake --build build/release -j2

app=build/release/app
if [ -x "$app/KLFVAULT" ]; then
  exec "$app/KLFVAULT"
fi
echo "Built into $app:"
ls -1 "$app"
