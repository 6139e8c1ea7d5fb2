#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test: on Linux, and the libraries without Qt for Windows under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --windows
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOFT_WARNINGS_AS_ERRORS=ON
cmake --build build/debug -j2
ctest --test-dir build/debug --output-on-failure -j2

# The libraries without Qt and their tests, cross-built for Windows and run
# under Wine in a Wine prefix of their own. No build type: unoptimised like
# Debug, but without debug information, which takes a third of the build.
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE= \
  -DKEYLOFT_QT=OFF -DKEYLOFT_BENCHMARKS=OFF -DKEYLOFT_WARNINGS_AS_ERRORS=ON
cmake --build build/windows -j2
ctest --test-dir build/windows --output-on-failure -j2
