#!/usr/bin/env bash
# Builds brellax in release mode and measures how fast it works and how its
# cost grows, as ratios against references run here and now:
#   list scan       a run over a list where no drawing is in the range,
#                   against `wc -l` of the list and a mawk selection script;
#   batch overhead  a run that selects every drawing with a no-op copier,
#                   against a bare loop that starts the same no-op once per
#                   batch;
#   memory          peak resident memory of those runs (the batch run's
#                   growth per selected drawing);
#   growth          time per drawing as the list grows;
#   other layouts   the list scan of the largest list written in the
#                   columns of other listers, against `wc -l`;
#   kept requests   at 400,000 drawings, the batch run keeping its request
#                   files (S=0) against the one that removes them (S=1).
# Prints a table and writes build-bench/results.json.
#
#   bench/run.sh [--quick]    --quick: 10,000 and 100,000 drawings only
#                             (and 100,000 for the kept requests)
#   BENCH_RUNS=n              rounds per figure (default 5; the slow batch
#                             runs of 1,000,000 drawings use at most 3)
#   BENCH_BEFORE=rev          also builds brellax as it was at that git
#                             revision and measures it beside this one in
#                             the scans and the kept-requests runs
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
runs=${BENCH_RUNS:-5}
sizes=(10000 100000 1000000)
kept_size=400000
case "${1:-}" in
  "") ;;
  --quick) sizes=(10000 100000); kept_size=100000 ;;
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
before=${BENCH_BEFORE:-}
brellax_before=""
if [ -n "$before" ]; then
  # The source of that revision, built on its own (the utility only).
  echo "building brellax as of $before in $build/before ..." >&2
  rm -rf "$build/before-src"
  mkdir -p "$build/before-src"
  git -C "$root" archive "$before" | tar -x -C "$build/before-src"
  cmake -S "$build/before-src" -B "$build/before" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DBRELLAX_TESTS=OFF >/dev/null
  cmake --build "$build/before" --target brellax >/dev/null
  brellax_before=$build/before/driver/brellax
fi
awk_script=$root/bench/select.awk
work=$build/bench-work
rm -rf "$work"
mkdir -p "$work"
# The stand-in lister and copier come first on PATH, for the utility and
# for the bare loop alike. The lister moves a copy of the list named by
# BENCH_LIST into place (the utility removes any old one before it starts
# it, and reads none that has a second name); `VADOZAZ.EXE --stage`, run
# before each run and not timed, makes that copy again, as a second name
# of the list an S=0 run kept or else as a copy.
export PATH="$noop_dir:$PATH"
stage=$noop_dir/VADOZAZ.EXE
stage_list() { "$stage" --stage; }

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
# load falls on all of them alike, each after PREP[NAME] when that is set.
# WARMUP: runs of each before the first round, not counted. Sets R[n,NAME]
# to the median of the rounds' medians, in seconds.
declare -A CMD R PREP
compare() {
  local rounds=$1 per=$2 warm=$3 r name csv
  shift 3
  for name; do : > "$tmpd/$name"; done
  for ((r = 0; r < rounds; r++)); do
    for name; do
      csv=$tmpd/csv
      local prep=()
      [ -z "${PREP[$name]:-}" ] || prep=(--prepare "${PREP[$name]}")
      # (its warnings about noise are kept back unless it fails)
      if ! hyperfine -N --style none --runs "$per" "${prep[@]}" \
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
    stage_list
    /usr/bin/time -f %M -a -o "$tmpd/rss" "$@" >/dev/null
  done
  median "$tmpd/rss"
}

calc() { awk "BEGIN { printf \"%.6g\", $* }"; }

# fresh_root DIR: makes DIR, new and empty, the current directory (the work
# root). A root where thousands of files were just deleted makes ext4 look
# at each deleted inode again when it allocates one for a new file
# (recently_deleted() in its inode allocator), which costs a run that
# creates thousands of files time that grows with their number however the
# utility names them; a run keeping its request files gets a root of its
# own.
fresh_root() {
  mkdir -p "$1"
  cd "$1"
}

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
  stage_list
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
  # The other layouts hold the same drawings (with code page 932 names in
  # sjis): the utility must select the same ones from each.
  local layout
  for layout in "${layouts[@]}"; do
    rm -f '$pxr'*.prm list.txt.stage
    make_list 10000 38 "$layout" "list-$layout.txt" >/dev/null
    export BENCH_LIST=$dir/list-$layout.txt
    stage_list
    "$brellax" F=A:*,* T=B:BACK,USER01 B=GUD FD=2024-07-01 TD=2025-03-31 \
      UR=ABE S=0 >/dev/null
    cat '$pxr'*.prm | tr -d '\r' | sed -n 's/^DW=//p' > "utility-$layout.txt"
    if [ "$layout" = sjis ]; then
      cmp -s <(wc -l < utility.txt) <(wc -l < "utility-$layout.txt")
    else
      cmp -s utility.txt "utility-$layout.txt"
    fi || { echo "bench: the $layout list gives another selection" \
      "(see $dir)" >&2; exit 1; }
  done
  echo "check: the ${layouts[*]} lists give the same selection" >&2
  rm -f '$pxr'*.prm
  cd "$root"
}

# The columns other listers write (bench_gen_list --layout), and bare line
# ends: the stand-in's list with its CRs taken out.
layouts=(spaced dated sjis lf)
# make_list DRAWINGS GROUPS LAYOUT OUT: prints the generator's statistics.
make_list() {
  if [ "$3" = lf ]; then
    "$gen_list" --drawings="$1" --groups="$2" "${spread[@]}" "$4.crlf"
    tr -d '\r' < "$4.crlf" > "$4"
    rm -f "$4.crlf"
  else
    "$gen_list" --drawings="$1" --groups="$2" "${spread[@]}" \
      --layout="$3" "$4"
  fi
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
  PREP[scan]=$(cmdline "$stage" --stage)
  CMD[wc]=$(cmdline wc -l list.txt)
  CMD[mawk]=$(cmdline mawk -v from=$scan_from -v to=$scan_to -v user=NOBODY \
    -f "$awk_script" list.txt)
  scans=(scan wc mawk)
  if [ -n "$brellax_before" ]; then
    CMD[scan_before]=$(cmdline "$brellax_before" "${scan_items[@]}")
    PREP[scan_before]=${PREP[scan]}
    scans+=(scan_before)
  fi
  compare "$runs" $(( big ? 2 : 5 )) 1 "${scans[@]}"
  R[$n,scan_kib]=$(peak_kib 3 -- "$brellax" "${scan_items[@]}")

  # STATUS=1: each request file is removed after its copier run. Both sides
  # run under /usr/bin/time, which gives the peak resident set of the
  # utility's runs at the cost of one more process start each.
  echo "$n drawings: batch overhead ($batches batches) ..." >&2
  # (a run that ends well removes the list: each is given a new copy)
  CMD[batch]=$(cmdline /usr/bin/time -f %M -a -o "$tmpd/batch_rss" \
    "$brellax" "${batch_items[@]}")
  PREP[batch]=${PREP[scan]}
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

  # With S=0 every request file of the run stays in the root directory.
  # One run, in a root of its own (see fresh_root).
  echo "$n drawings: batch run keeping its request files ..." >&2
  fresh_root "$dir/kept"
  stage_list
  t0=$EPOCHREALTIME
  "$brellax" "${batch_items[@]}" S=0 >/dev/null
  t1=$EPOCHREALTIME
  R[$n,kept]=$(calc "$t1 - $t0")
  cd "$dir"
  rm -rf "$dir/kept"
  rm -f "$list_name" '$pxr'*.prm list.txt.stage
  cd "$root"
done
large=${sizes[${#sizes[@]} - 1]}

# The scan of the largest list in the other layouts, each against `wc -l`
# of its own file.
for layout in "${layouts[@]}"; do
  n=$layout
  dir=$work/layout-$layout
  mkdir -p "$dir"
  cd "$dir"
  echo "$large drawings, $layout layout: list scan ..." >&2
  make_list "$large" $(( (large + per_group - 1) / per_group )) "$layout" \
    list.txt >/dev/null
  export BENCH_LIST=$dir/list.txt
  CMD[wc]=$(cmdline wc -l list.txt)
  scans=(scan wc)
  [ -z "$brellax_before" ] || scans+=(scan_before)
  compare "$runs" 2 1 "${scans[@]}"
  rm -f list.txt list.txt.stage "$list_name"
  cd "$root"
done

# Batch runs over kept_size drawings that keep their request files (S=0)
# and that remove them (S=1), a run of each in turn, each in a root of its
# own: the S=0 run's batches must cost what the S=1 run's do, however many
# files the root holds.
n=kept
dir=$work/kept
mkdir -p "$dir"
cd "$dir"
echo "$kept_size drawings: batch runs keeping and removing their request" \
  "files ..." >&2
stats=$("$gen_list" --drawings="$kept_size" \
  --groups=$(( (kept_size + per_group - 1) / per_group )) "${spread[@]}" \
  "$dir/list.txt")
R[kept,batches]=${stats##*batches=}
export BENCH_LIST=$dir/list.txt
kept_runs=(s1 s0)
declare -A KEPT=([s1]="$brellax S=1" [s0]="$brellax S=0")
if [ -n "$brellax_before" ]; then
  kept_runs+=(s1_before s0_before)
  KEPT[s1_before]="$brellax_before S=1"
  KEPT[s0_before]="$brellax_before S=0"
fi
for name in "${kept_runs[@]}"; do : > "$tmpd/kept_$name"; done
for ((r = 0; r < (runs > 3 ? 3 : runs); r++)); do
  for name in "${kept_runs[@]}"; do
    fresh_root "$dir/$name-$r"
    stage_list
    read -r program status <<< "${KEPT[$name]}"
    t0=$EPOCHREALTIME
    "$program" "${batch_items[@]}" "$status" >/dev/null
    t1=$EPOCHREALTIME
    calc "$t1 - $t0" >> "$tmpd/kept_$name"
    echo >> "$tmpd/kept_$name"
  done
done
for name in "${kept_runs[@]}"; do
  R[kept,$name]=$(median "$tmpd/kept_$name")
  R[kept,${name}_us]=$(calc "${R[kept,$name]} / ${R[kept,batches]} * 1e6")
done
cd "$root"
rm -rf "$dir"

# Derived figures and the targets they are held against.
small=${sizes[0]}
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
for n in "${layouts[@]}"; do
  R[$n,vs_wc]=$(calc "${R[$n,scan]} / ${R[$n,wc]}")
done
second=${sizes[1]}
scan_mem_delta=$(( R[$large,scan_kib] - R[$small,scan_kib] ))
batch_mem_delta=$(( R[$large,batch_kib] - R[$small,batch_kib] ))
# The batch run selects every drawing, and keeps each one's request name
# for the run (two drawings of one name at one destination would be copied
# one over the other): its memory may grow by 64 bytes a selected drawing.
batch_bytes_per_drawing=$(calc "$batch_mem_delta * 1024 / ($large - $small)")
verdict() { awk "BEGIN { print ($1) ? \"ok\" : \"MISS\" }"; }
# "  x.xx" for the earlier build's scan against wc -l, when one was built.
before_vs_wc() {
  [ -n "${R[$1,scan_before]:-}" ] || return 0
  printf "   %5.2f" "$(calc "${R[$1,scan_before]} / ${R[$1,wc]}")"
}
layout_text() {
  case $1 in
    spaced) echo 'revision "   7"' ;;
    dated) echo 'time " Y94/04/01"' ;;
    sjis) echo "Shift-JIS names" ;;
    lf) echo "LF line ends" ;;
  esac
}
within_mib() { verdict "$1 <= 1024 && $1 >= -1024"; }

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)
{
  echo
  echo "brellax benchmark: medians of $runs rounds (3 for the batch runs of 1,000,000"
  echo "drawings), on ${cpu:-this machine}, $(nproc) CPUs, $(uname -sr)"
  echo
  echo "1. List scan, nothing selected   run        wc -l       mawk     run/wc    run/mawk$([ -z "$before" ] || echo "   before/wc")"
  for n in "${sizes[@]}"; do
    printf "  %9d drawings %9.1f ms %8.1f ms %8.1f ms  %5.2f %-4s  %5.2f %-4s%s\n" \
      "$n" "$(calc "${R[$n,scan]} * 1e3")" "$(calc "${R[$n,wc]} * 1e3")" \
      "$(calc "${R[$n,mawk]} * 1e3")" \
      "${R[$n,vs_wc]}" \
      "$(verdict "${R[$n,vs_wc]} <= $( [ "$n" = "$large" ] && echo 2.5 || echo 3)")" \
      "${R[$n,vs_mawk]}" "$(verdict "${R[$n,vs_mawk]} <= 0.5")" \
      "$(before_vs_wc "$n")"
  done
  echo "  targets: run/wc <= 2.5 at $large drawings (3 for the smaller lists,"
  echo "  where the run's own start weighs), run/mawk <= 0.5"
  echo
  echo "   Other layouts, $large drawings      run        wc -l     run/wc$([ -z "$before" ] || echo "   before/wc")"
  for n in "${layouts[@]}"; do
    printf "  %-26s %9.1f ms %8.1f ms  %5.2f %-4s%s\n" "$(layout_text "$n")" \
      "$(calc "${R[$n,scan]} * 1e3")" "$(calc "${R[$n,wc]} * 1e3")" \
      "${R[$n,vs_wc]}" "$(verdict "${R[$n,vs_wc]} <= 2.5")" \
      "$(before_vs_wc "$n")"
  done
  echo "  target: run/wc <= 2.5 in every layout"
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
  printf "  %d vs %d drawings: scan %+d KiB %s (target: within 1 MiB)\n" \
    "$large" "$small" "$scan_mem_delta" "$(within_mib "$scan_mem_delta")"
  printf "  batch %+d KiB, %.1f bytes a selected drawing %s (target: at most 64)\n" \
    "$batch_mem_delta" "$batch_bytes_per_drawing" \
    "$(verdict "$batch_bytes_per_drawing <= 64")"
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
    printf "  %9d drawings %8.1f us (%4.2f x the run with S=1)\n" "$n" \
      "${R[$n,kept_per_batch_us]}" \
      "$(calc "${R[$n,kept_per_batch_us]} / ${R[$n,per_batch_us]}")"
  done
  echo
  echo "5. Kept request files, $kept_size drawings (${R[kept,batches]} batches), per batch"
  echo "                       S=1         S=0    S=0/S=1"
  for v in "" _before; do
    [ -n "${R[kept,s1$v]:-}" ] || continue
    printf "  %-12s %8.1f us %8.1f us  %6.3f %s\n" \
      "$([ -z "$v" ] && echo this || echo "before")" \
      "${R[kept,s1${v}_us]}" "${R[kept,s0${v}_us]}" \
      "$(calc "${R[kept,s0$v]} / ${R[kept,s1$v]}")" \
      "$(verdict "${R[kept,s0$v]} <= 1.1 * ${R[kept,s1$v]}")"
  done
  echo "  target: S=0 <= 1.1 x S=1$([ -z "$before" ] || echo "; before: brellax as of $before")"
} | tee "$build/results.txt"

json=$build/results.json
{
  printf '{\n  "runs": %d,\n  "machine": {"cpu": "%s", "cpus": %d, "kernel": "%s"},\n' \
    "$runs" "${cpu//\"/}" "$(nproc)" "$(uname -sr)"
  printf '  "memory_delta_kib": {"scan": %d, "batch": %d},\n' \
    "$scan_mem_delta" "$batch_mem_delta"
  printf '  "batch_bytes_per_selected_drawing": %s,\n' "$batch_bytes_per_drawing"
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
  printf '\n  ],\n  "layouts": {'
  sep=""
  for n in "${layouts[@]}"; do
    printf '%s\n    "%s": {"drawings": %d, "run_s": %s, "wc_s": %s, "run_vs_wc": %s, "before_s": %s}' \
      "$sep" "$n" "$large" "${R[$n,scan]}" "${R[$n,wc]}" "${R[$n,vs_wc]}" \
      "${R[$n,scan_before]:-null}"
    sep=","
  done
  printf '\n  },\n  "kept_requests": {"drawings": %d, "batches": %d, "s1_s": %s, "s0_s": %s, "s1_before_s": %s, "s0_before_s": %s, "before": "%s"}\n}\n' \
    "$kept_size" "${R[kept,batches]}" "${R[kept,s1]}" "${R[kept,s0]}" \
    "${R[kept,s1_before]:-null}" "${R[kept,s0_before]:-null}" "$before"
} > "$json"
echo "written: $json" >&2
