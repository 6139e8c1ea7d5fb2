#!/usr/bin/env bash
# Installs what is missing, checks the format of every C++ file, builds
# everything with warnings as errors and runs every test, runs them again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, and runs each
# fuzzer for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/clang.sh

bash scripts/install-deps.sh

echo "== Format (.clang-format)"
find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format-$clang_version --dry-run --Werror

echo "== Debug"
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOFT_WARNINGS_AS_ERRORS=ON
cmake --build build/debug -j2
ctest --test-dir build/debug --output-on-failure -j2

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOFT_WARNINGS_AS_ERRORS=ON -DKEYLOFT_SANITIZE=ON \
  -DKEYLOFT_BENCHMARKS=OFF
cmake --build build/asan -j2
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build/asan --output-on-failure -j2

echo "== Fuzzers"
bash scripts/fuzz.sh 30
