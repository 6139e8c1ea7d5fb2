#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with Clang and runs each for SECONDS
# (default 30), starting from its seed corpus in fuzz/corpus/<target>/. A
# crash, a leak, a sanitizer report or one input that runs above 20 s fails
# the run; the input that caused it is left in build/fuzz/findings/. New inputs
# the fuzzer finds collect in build/fuzz/corpus/ and never change the
# repository.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/clang.sh
seconds=${1:-30}

CC=clang-$clang_version CXX=clang++-$clang_version cmake -S . -B build/fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYLOFT_FUZZ=ON -DKEYLOFT_TESTS=OFF -DKEYLOFT_BENCHMARKS=OFF \
  -DKEYLOFT_WARNINGS_AS_ERRORS=ON
cmake --build build/fuzz -j2 --target fuzzers

export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-$clang_version/bin/llvm-symbolizer
failed=()
for source in fuzz/*.cpp; do
  target=$(basename "$source" .cpp)
  mkdir -p "build/fuzz/corpus/$target" build/fuzz/findings
  echo "== $target: $seconds s"
  "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$target-" "build/fuzz/corpus/$target" "fuzz/corpus/$target" ||
    failed+=("$target")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in build/fuzz/findings/)" >&2
  exit 1
fi
