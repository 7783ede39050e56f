#!/usr/bin/env bash
# Builds brellax in release mode and measures how fast it works and how its
# cost grows, as ratios against references run here and now:
#   list scan       a run over a list where no drawing is in the range,
#                   against `wc -l` of the list and a mawk selection script;
#   batch overhead  a run that selects every drawing with a no-op copier,
#                   against a bare loop that starts the same no-op once per
#                   batch;
#   memory          peak resident memory of those runs;
#   growth          time per drawing as the list grows.
# Prints a table and writes build-bench/results.json.
#
#   bench/run.sh [--quick]    --quick: 10,000 and 100,000 drawings only
#   BENCH_RUNS=n              rounds per figure (default 5; the slow batch
#                             runs of 1,000,000 drawings use at most 3)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
runs=${BENCH_RUNS:-5}
sizes=(10000 100000 1000000)
case "${1:-}" in
  "") ;;
  --quick) sizes=(10000 100000) ;;
  *) echo "usage: bench/run.sh [--quick]" >&2; exit 2 ;;
esac
per_group=260  # drawings per group: ten full batches and one of ten

"$root/scripts/bootstrap" mawk hyperfine time
echo "building in $build (release) ..." >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRELLAX_BENCH=ON -DBRELLAX_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_programs >/dev/null
# shellcheck source=/dev/null
. "$build/bench/programs.sh"
awk_script=$root/bench/select.awk
work=$build/bench-work
rm -rf "$work"
mkdir -p "$work"
# The stand-in lister and copier come first on PATH, for the utility and
# for the bare loop alike. The lister links the list named by BENCH_LIST
# into place, as the utility removes any old one before it starts it.
export PATH="$noop_dir:$PATH"

# The list's update dates span 2024-2025. The scan asks for 2026 (nothing
# selected), the batch run for 2024-2025 (everything selected).
spread=(--from=2024-01-01 --to=2025-12-31)
scan_items=(F=A:*,* T=B:BACK,USER01 FD=2026-01-01 TD=2026-12-31 UR=NOBODY S=0)
scan_from=126001 scan_to=126365  # the same range as date serials, for mawk
batch_items=(F=A:*,* T=B:BACK,USER01 B=GUD FD=2024-01-01 TD=2025-12-31)
list_name='$vadozaz.tmp'

# One shell-words command line for hyperfine -N (no shell in between).
cmdline() {
  local s="" a
  for a in "$@"; do s+=" $(printf '%q' "$a")"; done
  printf '%s' "${s# }"
}

tmpd=$(mktemp -d)
trap 'rm -rf "$tmpd"' EXIT

median() {  # of the numbers in a file, one a line
  sort -g "$1" | awk '{ v[NR] = $1 }
    END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# compare ROUNDS PER_ROUND WARMUP NAME...: runs the commands CMD[NAME] in
# turns, PER_ROUND runs of each a round, so that a change in the machine's
# load falls on all of them alike. WARMUP: runs of each before the first
# round, not counted. Sets R[n,NAME] to the median of the rounds' medians,
# in seconds.
declare -A CMD R
compare() {
  local rounds=$1 per=$2 warm=$3 r name csv
  shift 3
  for name; do : > "$tmpd/$name"; done
  for ((r = 0; r < rounds; r++)); do
    for name; do
      csv=$tmpd/csv
      # (its warnings about noise are kept back unless it fails)
      if ! hyperfine -N --style none --runs "$per" \
          --warmup $(( r == 0 ? warm : 0 )) \
          --export-csv "$csv" "${CMD[$name]}" >/dev/null 2>"$tmpd/err"; then
        cat "$tmpd/err" >&2
        echo "bench: failed: ${CMD[$name]}" >&2
        exit 1
      fi
      # command,mean,stddev,median,user,system,min,max (the command may
      # hold quoted commas, so count from the end)
      awk -F, 'NR == 2 { print $(NF - 4) }' "$csv" >> "$tmpd/$name"
    done
  done
  for name; do R[$n,$name]=$(median "$tmpd/$name"); done
}

# peak_kib RUNS -- COMMAND...: median peak resident set, in KiB.
peak_kib() {
  local n=$1 i
  shift 2
  : > "$tmpd/rss"
  for ((i = 0; i < n; i++)); do
    /usr/bin/time -f %M -a -o "$tmpd/rss" "$@" >/dev/null
  done
  median "$tmpd/rss"
}

calc() { awk "BEGIN { printf \"%.6g\", $* }"; }

# The mawk script must select exactly what the utility selects, or the
# comparison means nothing: a range inside the spread and a USER item, the
# utility's request files (kept under S=0) against mawk's names put into
# the copier's form (trailing spaces of positions 18-21 dropped, inner
# spaces as '@').
check_selection() {
  local dir=$work/check
  mkdir -p "$dir"
  cd "$dir"
  "$gen_list" --drawings=10000 --groups=38 "${spread[@]}" list.txt >/dev/null
  export BENCH_LIST=$dir/list.txt
  "$brellax" F=A:*,* T=B:BACK,USER01 B=GUD FD=2024-07-01 TD=2025-03-31 \
    UR=ABE S=0 >/dev/null
  cat '$pxr'*.prm | tr -d '\r' | sed -n 's/^DW=//p' > utility.txt
  # 2024-07-01 and 2025-03-31 as date serials
  mawk -v from=124183 -v to=125090 -v user=ABE -f "$awk_script" list.txt |
    mawk '{ n = $0
            for (i = 21; i >= 18 && substr(n, i, 1) == " "; i--)
              n = substr(n, 1, i - 1)
            rest = substr(n, 2); gsub(/ /, "@", rest)
            print substr(n, 1, 1) rest }' > mawk.txt
  if [ ! -s utility.txt ] || ! cmp -s utility.txt mawk.txt; then
    echo "bench: the mawk script and the utility select different drawings" \
      "(see $dir)" >&2
    exit 1
  fi
  echo "check: mawk and the utility select the same $(wc -l < utility.txt)" \
    "of 10000 drawings" >&2
  cd "$root"
}
check_selection

for n in "${sizes[@]}"; do
  groups=$(( (n + per_group - 1) / per_group ))
  dir=$work/$n
  mkdir -p "$dir"
  echo "$n drawings: generating the list ..." >&2
  stats=$("$gen_list" --drawings="$n" --groups="$groups" "${spread[@]}" \
    "$dir/list.txt")
  batches=${stats##*batches=}
  R[$n,groups]=$groups
  R[$n,batches]=$batches
  R[$n,bytes]=$(wc -c < "$dir/list.txt")
  cd "$dir"
  big=$(( n >= 1000000 ))

  echo "$n drawings: list scan ..." >&2
  export BENCH_LIST=$dir/list.txt
  CMD[scan]=$(cmdline "$brellax" "${scan_items[@]}")
  CMD[wc]=$(cmdline wc -l list.txt)
  CMD[mawk]=$(cmdline mawk -v from=$scan_from -v to=$scan_to -v user=NOBODY \
    -f "$awk_script" list.txt)
  compare "$runs" $(( big ? 2 : 5 )) 1 scan wc mawk
  R[$n,scan_kib]=$(peak_kib 3 -- "$brellax" "${scan_items[@]}")

  # STATUS=1: each request file is removed after its copier run. Both sides
  # run under /usr/bin/time, which gives the peak resident set of the
  # utility's runs at the cost of one more process start each.
  echo "$n drawings: batch overhead ($batches batches) ..." >&2
  CMD[batch]=$(cmdline /usr/bin/time -f %M -a -o "$tmpd/batch_rss" \
    "$brellax" "${batch_items[@]}")
  CMD[bare]=$(cmdline /usr/bin/time -f %M -a -o "$tmpd/bare_rss" \
    "$bare_loop" "$batches" DOZAZED.EXE 'P=\$pxr0000.prm')
  # A third reference does the file work every batch needs besides the
  # start (a request file of a full batch written, and removed after the
  # run): what is left between it and the run is the utility's own.
  CMD[bare_req]=$(cmdline /usr/bin/time -f %M -a -o "$tmpd/bare_rss" \
    "$bare_loop" --request=598 "$batches" DOZAZED.EXE)
  : > "$tmpd/batch_rss"
  # The small list's runs are short and the noisiest: five a round. The
  # large list's are long: three rounds, and no third reference.
  if [ "$big" = 1 ]; then
    compare $(( runs > 3 ? 3 : runs )) 1 0 batch bare
    R[$n,bare_req]=""
  else
    compare "$runs" $(( n <= 10000 ? 5 : 1 )) 1 batch bare bare_req
  fi
  R[$n,batch_kib]=$(median "$tmpd/batch_rss")

  # With S=0 every request file of the run stays in the root directory, and
  # each new one is looked up there first. One run each, and none for the
  # largest list: its cost grows with the square of the batches.
  R[$n,kept]=""
  if [ "$big" = 0 ]; then
    echo "$n drawings: batch run keeping its request files ..." >&2
    rm -f '$pxr'*.prm
    t0=$EPOCHREALTIME
    "$brellax" "${batch_items[@]}" S=0 >/dev/null
    t1=$EPOCHREALTIME
    R[$n,kept]=$(calc "$t1 - $t0")
  fi
  rm -f "$list_name" '$pxr'*.prm
  cd "$root"
done

# Derived figures and the targets they are held against.
small=${sizes[0]}
large=${sizes[${#sizes[@]} - 1]}
prev=""
for n in "${sizes[@]}"; do
  R[$n,vs_wc]=$(calc "${R[$n,scan]} / ${R[$n,wc]}")
  R[$n,vs_mawk]=$(calc "${R[$n,scan]} / ${R[$n,mawk]}")
  R[$n,per_batch_us]=$(calc "${R[$n,batch]} / ${R[$n,batches]} * 1e6")
  R[$n,bare_per_batch_us]=$(calc "${R[$n,bare]} / ${R[$n,batches]} * 1e6")
  R[$n,batch_ratio]=$(calc "${R[$n,batch]} / ${R[$n,bare]}")
  if [ -n "${R[$n,bare_req]}" ]; then
    R[$n,bare_req_per_batch_us]=$(calc "${R[$n,bare_req]} / ${R[$n,batches]} * 1e6")
    R[$n,req_ratio]=$(calc "${R[$n,batch]} / ${R[$n,bare_req]}")
  fi
  R[$n,scan_ns]=$(calc "${R[$n,scan]} / $n * 1e9")
  R[$n,batch_ns]=$(calc "${R[$n,batch]} / $n * 1e9")
  R[$n,batch_growth]=$(calc "${R[$n,batch_ns]} / ${R[$small,batch_ns]}")
  if [ -n "${R[$n,kept]}" ]; then
    R[$n,kept_per_batch_us]=$(calc "${R[$n,kept]} / ${R[$n,batches]} * 1e6")
  fi
  # A run's fixed cost (its own start, the lister's) weighs on the small
  # lists; what each further drawing costs is the slope between sizes.
  if [ -n "$prev" ]; then
    R[$n,scan_step_ns]=$(calc "(${R[$n,scan]} - ${R[$prev,scan]}) / ($n - $prev) * 1e9")
  fi
  prev=$n
done
second=${sizes[1]}
scan_mem_delta=$(( R[$large,scan_kib] - R[$small,scan_kib] ))
batch_mem_delta=$(( R[$large,batch_kib] - R[$small,batch_kib] ))
verdict() { awk "BEGIN { print ($1) ? \"ok\" : \"MISS\" }"; }
within_mib() { verdict "$1 <= 1024 && $1 >= -1024"; }

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)
{
  echo
  echo "brellax benchmark: medians of $runs rounds (3 for the batch runs of 1,000,000"
  echo "drawings), on ${cpu:-this machine}, $(nproc) CPUs, $(uname -sr)"
  echo
  echo "1. List scan, nothing selected   run        wc -l       mawk     run/wc    run/mawk"
  for n in "${sizes[@]}"; do
    printf "  %9d drawings %9.1f ms %8.1f ms %8.1f ms  %5.2f %-4s  %5.2f %s\n" \
      "$n" "$(calc "${R[$n,scan]} * 1e3")" "$(calc "${R[$n,wc]} * 1e3")" \
      "$(calc "${R[$n,mawk]} * 1e3")" \
      "${R[$n,vs_wc]}" "$(verdict "${R[$n,vs_wc]} <= 3")" \
      "${R[$n,vs_mawk]}" "$(verdict "${R[$n,vs_mawk]} <= 0.5")"
  done
  echo "  targets: run/wc <= 3, run/mawk <= 0.5"
  echo
  echo "2. Batch overhead, all selected  batches  run/batch  bare/batch   ratio     +request/batch  ratio"
  for n in "${sizes[@]}"; do
    if [ -n "${R[$n,bare_req]}" ]; then
      req=$(printf "%8.1f us  %6.3f" "${R[$n,bare_req_per_batch_us]}" \
        "${R[$n,req_ratio]}")
    else
      req="       -          -"
    fi
    printf "  %9d drawings %8d %8.1f us %8.1f us  %6.3f %-4s  %s\n" \
      "$n" "${R[$n,batches]}" "${R[$n,per_batch_us]}" \
      "${R[$n,bare_per_batch_us]}" "${R[$n,batch_ratio]}" \
      "$(verdict "${R[$n,batch_ratio]} <= 1.15")" "$req"
  done
  echo "  target: run/bare <= 1.15; +request: the bare loop also writing and"
  echo "  removing a request file each batch, as the utility must"
  echo
  echo "3. Peak resident memory           scan        batch"
  for n in "${sizes[@]}"; do
    printf "  %9d drawings %8d KiB %8d KiB\n" \
      "$n" "${R[$n,scan_kib]}" "${R[$n,batch_kib]}"
  done
  printf "  %d vs %d drawings: scan %+d KiB %s, batch %+d KiB %s (target: within 1 MiB)\n" \
    "$large" "$small" "$scan_mem_delta" "$(within_mib "$scan_mem_delta")" \
    "$batch_mem_delta" "$(within_mib "$batch_mem_delta")"
  echo
  echo "4. Growth, ns per drawing        scan   scan slope   batch (x of $small)"
  for n in "${sizes[@]}"; do
    if [ -n "${R[$n,scan_step_ns]:-}" ]; then
      slope=$(printf "%8.1f" "${R[$n,scan_step_ns]}")
    else
      slope="       -"
    fi
    printf "  %9d drawings %8.1f     %s   %8.0f (%4.2f) %s\n" \
      "$n" "${R[$n,scan_ns]}" "$slope" "${R[$n,batch_ns]}" \
      "${R[$n,batch_growth]}" "$(verdict "${R[$n,batch_growth]} <= 1.2")"
  done
  if [ "$large" != "$second" ]; then
    printf "  scan slope %d-%d vs %d-%d: %.2f %s\n" "$second" "$large" \
      "$small" "$second" \
      "$(calc "${R[$large,scan_step_ns]} / ${R[$second,scan_step_ns]}")" \
      "$(verdict "${R[$large,scan_step_ns]} <= 1.2 * ${R[$second,scan_step_ns]}")"
  fi
  echo "  targets (flat): batch time per drawing, and the scan's cost of each"
  echo "  further drawing, at most 1.2 x that of the smaller lists"
  echo
  echo "  batch run keeping its request files (S=0, one run), per batch:"
  for n in "${sizes[@]}"; do
    if [ -n "${R[$n,kept]}" ]; then
      printf "  %9d drawings %8.1f us (%4.2f x the run with S=1)\n" "$n" \
        "${R[$n,kept_per_batch_us]}" \
        "$(calc "${R[$n,kept_per_batch_us]} / ${R[$n,per_batch_us]}")"
    else
      printf "  %9d drawings        - (not run)\n" "$n"
    fi
  done
} | tee "$build/results.txt"

json=$build/results.json
{
  printf '{\n  "runs": %d,\n  "machine": {"cpu": "%s", "cpus": %d, "kernel": "%s"},\n' \
    "$runs" "${cpu//\"/}" "$(nproc)" "$(uname -sr)"
  printf '  "memory_delta_kib": {"scan": %d, "batch": %d},\n' \
    "$scan_mem_delta" "$batch_mem_delta"
  printf '  "sizes": ['
  sep=""
  for n in "${sizes[@]}"; do
    printf '%s\n    {"drawings": %d, "groups": %d, "batches": %d, "list_bytes": %d,\n' \
      "$sep" "$n" "${R[$n,groups]}" "${R[$n,batches]}" "${R[$n,bytes]}"
    printf '     "scan": {"run_s": %s, "wc_s": %s, "mawk_s": %s, "run_vs_wc": %s, "run_vs_mawk": %s, "ns_per_drawing": %s, "slope_ns_per_drawing": %s, "peak_kib": %d},\n' \
      "${R[$n,scan]}" "${R[$n,wc]}" "${R[$n,mawk]}" "${R[$n,vs_wc]}" \
      "${R[$n,vs_mawk]}" "${R[$n,scan_ns]}" "${R[$n,scan_step_ns]:-null}" "${R[$n,scan_kib]}"
    printf '     "batch": {"run_s": %s, "bare_s": %s, "bare_request_s": %s, "run_us_per_batch": %s, "bare_us_per_batch": %s, "ratio": %s, "ratio_to_bare_request": %s, "ns_per_drawing": %s, "growth": %s, "peak_kib": %d, "kept_requests_s": %s}}' \
      "${R[$n,batch]}" "${R[$n,bare]}" "${R[$n,bare_req]:-null}" \
      "${R[$n,per_batch_us]}" "${R[$n,bare_per_batch_us]}" \
      "${R[$n,batch_ratio]}" "${R[$n,req_ratio]:-null}" "${R[$n,batch_ns]}" \
      "${R[$n,batch_growth]}" "${R[$n,batch_kib]}" "${R[$n,kept]:-null}"
    sep=","
  done
  printf '\n  ]\n}\n'
} > "$json"
echo "written: $json" >&2
