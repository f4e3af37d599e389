#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a long time (600 s by
# default), a few at once at the lowest priority, starting from the committed
# corpus and the work corpus of earlier runs. Prints each target's runs,
# coverage and findings; the logs and any crashing input stay in build-fuzz/.
#   scripts/fuzz.sh [seconds] [targets at once] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
parallel=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
command -v clang++ >/dev/null || { echo "fuzz: clang++ is not installed" >&2; exit 1; }

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DLUMO_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets -j "${LUMO_BUILD_JOBS:-4}"

work=build-fuzz/tests/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$work"/fuzz_*; do
    name=${program##*/fuzz_}
    [ "$name" = binary_seeds ] || targets+=("$name")
  done
fi
mkdir -p "$work/logs" "$work/artifacts"

run_one() {
  local name=$1 dictionary=()
  [ -f "tests/fuzz/dictionaries/$name.dict" ] && dictionary=("-dict=tests/fuzz/dictionaries/$name.dict")
  mkdir -p "$work/corpus/$name"
  nice -n 19 "$work/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    "${dictionary[@]}" -artifact_prefix="$work/artifacts/$name-" "$work/corpus/$name" "tests/fuzz/corpus/$name" \
    >"$work/logs/$name.log" 2>&1 && echo ok >"$work/logs/$name.result" || echo "finding (exit $?)" >"$work/logs/$name.result"
}

running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
for name in "${targets[@]}"; do
  log="$work/logs/$name.log"
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  result=$(cat "$work/logs/$name.result")
  [ "$result" = ok ] || status=1
  printf '%-15s %-20s runs %-10s coverage %-6s features %s\n' "$name" "$result" "$runs" "$cov" "$ft"
done
exit $status
