#!/usr/bin/env bash
# CI proof: the whole test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of every fuzz target. Any
# sanitizer report, from the tests or from any program they start (the
# utility, the stand-in companions), fails the script.
#
#   scripts/ci-proof.sh            (FUZZ_SECONDS=60 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/bootstrap clang-14 libclang-rt-14-dev

# Reports go to files as well as failing their process, so that one from a
# program whose exit status nobody examines (a companion) is still seen.
reports=$root/build-sanitize/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export BRELLAX_ASAN_EXTRA="log_path=$reports/asan"
export BRELLAX_UBSAN_EXTRA="log_path=$reports/ubsan"
status=0
cmake --workflow --preset sanitize || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  echo "ci-proof: sanitizer reports:" >&2
  for f in "$reports"/*; do
    echo "=== $f" >&2
    cat "$f" >&2
  done
  status=1
fi
unset BRELLAX_ASAN_EXTRA BRELLAX_UBSAN_EXTRA

scripts/fuzz.sh "$root/build-fuzz" "${FUZZ_SECONDS:-60}" || status=1
exit "$status"
