#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOFT_WARNINGS_AS_ERRORS=ON
cmake --build build/debug -j2
ctest --test-dir build/debug --output-on-failure -j2
