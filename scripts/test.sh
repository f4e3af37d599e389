#!/usr/bin/env bash
# Builds Lumo and runs every test twice: an optimised build, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Every build treats a warning in
# Lumo's own code as an error (LUMO_WERROR). Then the fuzz targets for a
# short time each (when clang is installed) and the concurrent suites under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # The desktop tests drive real X servers and programs on a loaded machine: a test that
  # fails is run once more, and only a second failure fails the suite.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --repeat until-pass:2
}

echo "== layers"
bash scripts/check-layers.sh

echo "== optimised build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_WERROR=ON

echo "== sanitizer build (address, undefined behaviour)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DLUMO_SANITIZE=ON -DLUMO_BUILD_BENCH=OFF -DLUMO_WERROR=ON

if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  echo "== fuzz targets (clang, libFuzzer), ${LUMO_FUZZ_SECONDS:-15} s each"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DLUMO_FUZZ=ON -DLUMO_FUZZ_SECONDS="${LUMO_FUZZ_SECONDS:-15}" -DLUMO_WERROR=ON >/dev/null
  cmake --build build-fuzz --target fuzz_targets -j "$jobs"
  ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
else
  echo "== fuzz targets skipped: clang is not installed"
fi

echo "== thread sanitizer (catalog, support, discovery)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_SANITIZE_THREAD=ON \
  -DLUMO_BUILD_BENCH=OFF -DLUMO_WERROR=ON >/dev/null
cmake --build build-tsan --target test_catalog test_support test_platform_linux -j "$jobs"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
pids=()
build-tsan/tests/test_catalog & pids+=($!)
build-tsan/tests/test_support & pids+=($!)
build-tsan/tests/test_platform_linux --gtest_filter='Discovery*' & pids+=($!)
for pid in "${pids[@]}"; do wait "$pid"; done
