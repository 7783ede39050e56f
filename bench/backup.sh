#!/usr/bin/env bash
# The stand-ins at the disk's speed: a whole backup by brellax with the
# real stand-in lister and copier against rsync -a and cp -a, and the
# lister against find -printf. Needs root (loop devices, mounts).
#
#   whole backup  8,000 drawings of 32 KiB in 8 users (2 groups of 4),
#                 FROM=A:*,* TO=B: BY=GUD selecting every drawing, into a
#                 new, empty b:, followed by sync; against
#                 `rsync -a ./a:/ ./b:/ && sync` and `cp -a a:/. b:/ && sync`.
#                 Each run gets a fresh file system (a copy of one ext4
#                 image holding the store, on a loop device with direct
#                 I/O, so nothing of it is in the page cache) and, where the
#                 machine lets root write /proc/sys/vm/drop_caches, a
#                 dropped page cache as well: a cold start every time.
#   lister        100,000 drawings in 4 user folders, a run of brellax that
#                 selects nothing (lister and list scan) and the lister on
#                 its own, against `find a: -type f -printf '%T@ %p\n'`
#                 into a file, warm cache (hyperfine, alternating).
#
#   bench/backup.sh [--quick]     --quick: 2 rounds, 2,000 / 20,000 drawings
#   BENCH_RUNS=n                  rounds (default 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
runs=${BENCH_RUNS:-5}
drawings=8000
list_drawings=100000
case "${1:-}" in
  "") ;;
  --quick) runs=2; drawings=2000; list_drawings=20000 ;;
  *) echo "usage: bench/backup.sh [--quick]" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "bench: needs root (loop mounts)" >&2; exit 1; }

"$root/scripts/bootstrap" hyperfine rsync
echo "building in $build (release) ..." >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRELLAX_BENCH=ON -DBRELLAX_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_backup_programs >/dev/null
# shellcheck source=/dev/null
. "$build/bench/programs.sh"

work=$(mktemp -d "$build/backup-XXXXXX")
mnt=$work/mnt
mkdir -p "$mnt"
loop=""
cleanup() {
  cd /
  mountpoint -q "$mnt" && umount "$mnt"
  [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

can_drop=0
if echo 3 > /proc/sys/vm/drop_caches 2>/dev/null; then can_drop=1; fi

# attach IMAGE: mounts a copy of IMAGE on $mnt, cold.
attach() {
  cp --sparse=always "$1" "$work/round.img"
  sync
  loop=$(losetup --direct-io=on -f --show "$work/round.img")
  mount "$loop" "$mnt"
  [ "$can_drop" -eq 0 ] || echo 3 > /proc/sys/vm/drop_caches
}
detach() {
  cd /
  umount "$mnt"
  losetup -d "$loop"
  loop=""
  rm -f "$work/round.img"
}

# make_image IMAGE DRAWINGS GROUPS USERS SIZE: an ext4 image with the store
# on drive a: and an empty drive b:.
make_image() {
  truncate -s 3G "$1"
  mkfs.ext4 -q -F "$1"
  loop=$(losetup -f --show "$1")
  mount "$loop" "$mnt"
  "$gen_store" --drawings="$2" --groups="$3" --users="$4" --size="$5" "$mnt/a:"
  mkdir "$mnt/b:"
  umount "$mnt"
  losetup -d "$loop"
  loop=""
}

median() {
  sort -g | awk '{ v[NR] = $1 }
    END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
calc() { awk "BEGIN { printf \"%.3f\", $* }"; }
now() { date +%s.%N; }

export PATH="$companion_dir:$PATH" LANG=C LC_ALL=C TZ=UTC
unset BRELLAX_STANDIN_LOG
backup_brellax() {
  "$brellax" F=A:*,* T=B: B=GUD FD=2024-01-01 TD=2025-12-31 >/dev/null
}
backup_rsync() { rsync -a ./a:/ ./b:/; }
backup_cp() { cp -a a:/. b:/; }

echo "making the store: $drawings drawings of 32 KiB ..." >&2
make_image "$work/store.img" "$drawings" 2 4 32768
declare -A times
for ((r = 0; r < runs; r++)); do
  for tool in brellax rsync cp; do
    attach "$work/store.img"
    cd "$mnt"
    start=$(now)
    "backup_$tool"
    sync
    end=$(now)
    # Every drawing there, with its bytes.
    n=$(find b: -type f ! -name '$*' | wc -l)
    [ "$n" -eq "$drawings" ] || { echo "bench: $tool copied $n" >&2; exit 1; }
    took=$(calc "$end - $start")
    times[$tool]+="$took "
    detach
    echo "round $((r + 1)): $tool $took s" >&2
  done
done
declare -A med
for tool in brellax rsync cp; do
  med[$tool]=$(printf '%s\n' ${times[$tool]} | median)
done

# The ways to make a batch durable, each on a fresh copy of the image: 25
# files of 32 KiB a batch, as the copier writes them.
declare -A flush
for choice in per-file fdatasync syncfs wait; do
  attach "$work/store.img"
  flush[$choice]=$("$flush_choices" --batches=$((drawings / 25)) \
    "$choice" "$mnt/flush-$choice" | awk '{ print $(NF - 1) }')
  detach
done

echo "making the lister's store: $list_drawings drawings ..." >&2
make_image "$work/list.img" "$list_drawings" 1 4 0
loop=$(losetup -f --show "$work/list.img")
mount "$loop" "$mnt"
cd "$mnt"
hyperfine -N --style none --warmup 3 --runs $((runs * 4)) \
  --export-json "$work/list.json" \
  --prepare "rm -f $mnt/find.txt" \
  "find a: -type f -fprintf find.txt '%T@ %p\n'" \
  --prepare "rm -f $mnt/LIST.TMP" \
  "$companion_dir/VADOZAZ.EXE F=A:*,* MSG=LIST.TMP/D" \
  --prepare "true" \
  "$brellax F=A:*,* T=B:BACK,USER01 FD=2030-01-01 TD=2030-12-31" \
  >/dev/null 2>&1 || { echo "bench: the lister runs failed" >&2; exit 1; }
list_med() {
  python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]; print(r['median'])" \
    "$work/list.json" "$1"
}
find_s=$(list_med 0)
lister_s=$(list_med 1)
run_s=$(list_med 2)
cd /
umount "$mnt"
losetup -d "$loop"
loop=""

verdict() { awk "BEGIN { print ($1 <= $2) ? \"ok\" : \"MISS\" }"; }
r_rsync=$(calc "${med[brellax]} / ${med[rsync]}")
r_cp=$(calc "${med[cp]} / ${med[rsync]}")
r_lister=$(calc "$lister_s / $find_s")
r_run=$(calc "$run_s / $find_s")
cat <<EOF
whole backup, $drawings drawings of 32 KiB, cold, each + sync (median of $runs)
  brellax + stand-ins   $(calc "${med[brellax]}") s   $r_rsync x rsync  $(verdict "$r_rsync" 1.5)
  cp -a                 $(calc "${med[cp]}") s   $r_cp x rsync
  rsync -a              $(calc "${med[rsync]}") s
  page cache dropped as well: $([ "$can_drop" -eq 1 ] && echo yes || echo no)
making a batch of 25 copies durable, ms a batch ($((drawings / 25)) batches, one run each)
  fsync each, one by one   ${flush[per-file]}
  fdatasync each           ${flush[fdatasync]}
  syncfs                   ${flush[syncfs]}
  wait for each (ext4)     ${flush[wait]}
lister, $list_drawings drawings, warm (median of $((runs * 4)))
  find -printf          $(calc "$find_s * 1000") ms
  VADOZAZ.EXE alone     $(calc "$lister_s * 1000") ms   $r_lister x find  $(verdict "$r_lister" 1.5)
  brellax, none chosen  $(calc "$run_s * 1000") ms   $r_run x find  $(verdict "$r_run" 1.5)
EOF
