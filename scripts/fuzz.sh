#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in BUILD_DIR and runs each of them for
# SECONDS, all at once, on a copy of its seed corpus. Any crash, sanitizer
# report, failed check, leak or timeout fails the script; the inputs that
# caused them are kept in BUILD_DIR/artifacts/<target>/.
#
#   scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
#
# FUZZ_FORK=N runs N fuzzing processes per target (libFuzzer -fork).
set -euo pipefail
build=${1:?usage: fuzz.sh BUILD_DIR SECONDS [TARGET...]}
seconds=${2:?usage: fuzz.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
src=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(list_reader apply_param read_param_file normalize_name)
fork=${FUZZ_FORK:-0}

cxx=$(command -v clang++ || command -v clang++-14 || true)
[ -n "$cxx" ] || { echo "fuzz.sh: clang++ is needed" >&2; exit 1; }
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRELLAX_FUZZ=ON -DBRELLAX_TESTS=OFF \
  >/dev/null
cmake --build "$build" --target $(printf 'fuzz_%s ' "${targets[@]}")
build=$(cd "$build" && pwd)

dict_for() {
  case $1 in
    list_reader) echo "$src/fuzz/dict/list.dict" ;;
    *) echo "$src/fuzz/dict/params.dict" ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
pids=()
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  artifacts=$build/artifacts/$t
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  cp "$src/fuzz/corpus/$t/"* "$corpus/"
  # Absolute paths: the targets that read files change the working
  # directory into their own temporary one.
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
        -print_final_stats=1 -dict="$(dict_for "$t")"
        -artifact_prefix="$artifacts/")
  [ "$fork" -gt 0 ] && args+=(-fork="$fork" -ignore_crashes=1)
  (cd "$build" && exec "./fuzz/fuzz_$t" "${args[@]}" "$corpus") \
    >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-16s %12s %10s %8s %s\n' target executions corpus findings status
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  log=$build/logs/$t.log
  # The final stats of a plain run; in fork mode the last status line.
  execs=$( (grep -o 'stat::number_of_executed_units: [0-9]*' "$log" || true) |
          awk '{s += $2} END {print s + 0}')
  if [ "$execs" -eq 0 ]; then
    execs=$( (grep -o '^#[0-9]*' "$log" || true) | tail -n 1 | tr -d '#')
  fi
  findings=$(find "$build/artifacts/$t" -type f | wc -l)
  units=$(find "$build/corpus/$t" -type f | wc -l)
  printf '%-16s %12s %10s %8s %s\n' "$t" "${execs:-0}" "$units" "$findings" "exit $rc"
  if [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ]; then
    failed=1
    echo "--- $t: $log" >&2
    grep -E 'ERROR|SUMMARY|check failed|runtime error|Test unit written' \
      "$log" | head -n 20 >&2 || true
  fi
done
exit "$failed"
