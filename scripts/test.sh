#!/usr/bin/env bash
# Installs what is missing, checks the format of every C++ file and the
# syntax of every script (bench.sh, which no test runs, too), builds
# everything with warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, runs the tests of work on
# threads under ThreadSanitizer, runs each fuzzer for a short while, and runs
# the tests of the libraries without Qt for Windows under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/clang.sh

bash scripts/install-deps.sh --windows

echo "== Format (.clang-format)"
find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format-$clang_version --dry-run --Werror

echo "== Script syntax"
for script in scripts/*.sh .ci/run; do bash -n "$script"; done

echo "== Debug with sanitizers"
# One build serves as the Debug build and the sanitizer build: any
# sanitizer report stops its test and fails it.
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOFT_WARNINGS_AS_ERRORS=ON -DKEYLOFT_SANITIZE=ON
cmake --build build/debug -j2
ctest --test-dir build/debug --output-on-failure -j2

echo "== ThreadSanitizer: the tests of work on threads"
# Only the test programs labelled `threads` (target thread_tests) and what
# they need, in a build of their own. A report stops its program and fails
# its test.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOFT_WARNINGS_AS_ERRORS=ON \
  -DKEYLOFT_SANITIZE=thread -DKEYLOFT_BENCHMARKS=OFF
cmake --build build/tsan -j2 --target thread_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -L threads --output-on-failure -j2

echo "== Fuzzers, 20 s each"
bash scripts/fuzz.sh 20

echo "== Windows (MinGW-w64, under Wine)"
# The libraries without Qt and their tests, cross-built for Windows and run
# under Wine in a Wine prefix of their own. No build type: unoptimised like
# Debug, but without debug information, which takes a third of the build.
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE= \
  -DKEYLOFT_QT=OFF -DKEYLOFT_BENCHMARKS=OFF -DKEYLOFT_WARNINGS_AS_ERRORS=ON
cmake --build build/windows -j2
ctest --test-dir build/windows --output-on-failure -j2
