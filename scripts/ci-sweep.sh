#!/usr/bin/env bash
# The fault sweep: a whole backup over a small store (three users in two
# groups, a Japanese name, four copier runs, MSG= and ID=), run once for
# each system call that a clean run makes, with that one call failing
# (strace's fault injection). The call is the Nth of its kind in brellax
# alone, or in one run of one companion alone (a wrapper on PATH runs the
# real companion under strace). Three runs are swept (see scenario()):
# from the command line, from a parameter file with a work drive, and over
# an older backup. After every case:
#   - status 0: the destination is exactly that of a clean run (names,
#     bytes, modification times, the index), and so are the report and
#     the standard output;
#   - any other status: a "brellax: " line on the standard error (a loader
#     failure before main says "error while loading shared libraries");
#   - never a drawing under its own name with bytes of no source (nor of
#     its older copy), an index line of no source, a request file left in
#     the work root that the standard error does not name, or the ID
#     password in any other file;
#   - a rerun without faults ends 0 with everything copied, and leaves the
#     work root as a clean run does.
#
#   scripts/ci-sweep.sh [BIN_DIR]        (build/driver by default)
#
# SWEEP_JOBS=N runs N cases at once (default twice the cores);
# SWEEP_BASE=DIR holds the scratch folder (/dev/shm by default: see
# scripts/ci-sweep-journal.sh for a disk); SWEEP_ONLY=REGEX runs the
# cases whose id matches; SWEEP_KEEP=1 keeps
# the scratch folder, and the folder of each failed case. Rare calls are
# all tried, frequent ones at a fixed stride (SWEEP_POINTS per errno), so
# a CI run always tries the same cases. Expected failures, one glob over
# case ids per line, are in scripts/ci-sweep.expected.
set -uo pipefail
umask 022  # a work root others can write is refused, rightly
here=$(cd "$(dirname "$0")" && pwd)
self=$here/$(basename "$0")

# --- one case (run by the main part below, in parallel) -------------------

password=SECRET

# The runs swept. main: the items on the command line, the temporary files
# in the current folder. parm: FROM, TO and BY from a parameter file, the
# temporary files on the work drive W: (brellax's own calls only: the
# companions' are main's). over: main's run over an older backup of the
# same drawings (the copier's calls only), whose copies must be replaced
# whole or left as they were. Sets the run's items, the folder of its
# temporary files, R, the prefix of its clean run's references, and
# allowed, the prefix of what a drawing or an index line may hold.
scenario() {  # scenario NAME
  allowed=$T/source
  case $1 in
    main | over)
      sweep_args=('FROM=A:*,*' TO=B:BACK,USER01 BY=GUD FD=2026-01-01 TD=2026-06-30
                  USER=GUEST MSG=REPORT.TXT ID=USR1,SECRET)
      temp_dir=.
      [ "$1" = main ] || allowed=$T/older ;;
    parm)
      sweep_args=(P=RUN.PRM FD=2026-01-01 TD=2026-06-30 USER=GUEST MSG=REPORT.TXT
                  WORK=W ID=USR1,SECRET)
      temp_dir=w: ;;
  esac
  R=$T/clean-$1
  scenario_name=$1
}

prepare_root() {  # prepare_root WORK: the drives, and what the run needs
  mkdir -p "$1/b:" && ln -s "$T/store/a:" "$1/a:"
  [ "$scenario_name" = over ] && cp -a "$T/older-backup/." "$1/b:/"
  if [ "$temp_dir" != . ]; then
    mkdir "$1/$temp_dir"
    printf 'FROM=A:*,*\r\nTO=B:BACK,USER01\r\nBY=GUD\r\n' >"$1/RUN.PRM"
  fi
}

run_brellax() {  # run_brellax WORK OUT_PREFIX [ENV...] -- [WRAP...]: status
  local work=$1 out=$2
  shift 2
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  (cd "$work" && exec timeout -k 5 120 env -i PATH="$T/wrap:$BIN:/usr/bin:/bin" \
      LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=Asia/Tokyo SWEEP_BIN="$BIN" "${envs[@]}" \
      "$@" "$BIN/brellax" "${sweep_args[@]}" >"$out.out" 2>"$out.err")
}

# Files of a destination: "mtime size path" lines (the store's own files,
# the index among them, get their time of writing: "-" for it), and "md5
# path" lines of the drawings.
manifest() {  # manifest DIR PREFIX
  (cd "$1" && find . -type f ! -name '$*' -printf '%T@ %s %p\n' \
     -o -type f -printf '- %s %p\n' | LC_ALL=C sort) >"$2.meta"
  (cd "$1" && find . -type f ! -name '$*' -exec md5sum {} + | LC_ALL=C sort -k2) >"$2.sums"
}

# The work root's own files (the drives left out) and those of the
# temporary files' folder, on one line.
root_files() {  # root_files WORK
  local f names=()
  for f in "$1"/* "$1"/.[!.]* "$1/$temp_dir"/* "$1/$temp_dir"/.[!.]*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    case ${f##*/} in a: | b:) ;; *) names+=("${f#"$1"/}") ;; esac
  done
  echo "${names[*]}"
}

# Whether a destination is a clean run's (manifest taken).
same_as_clean() {  # same_as_clean WORK PREFIX: why not, on stdout
  local work=$1 p=$2 f
  cmp -s "$p.meta" "$R.meta" || { echo "destination names, sizes or times differ from a clean run"; return; }
  cmp -s "$p.sums" "$R.sums" || { echo "destination bytes differ from a clean run"; return; }
  # The index's lines in any order: the copier appends the new ones.
  while IFS= read -r f; do
    LC_ALL=C sort -- "$work/b:/$f" | cmp -s - "$R.idx/${f//\//_}" ||
      { echo "index $f differs from a clean run's"; return; }
  done <"$R.indexes"
  cmp -s "$work/REPORT.TXT" "$R/REPORT.TXT" || { echo "the report differs from a clean run's"; return; }
  # The standard output may be lost (a full disk), but never silently.
  if ! cmp -s "$p.out" "$R.out" && ! grep -q '^brellax: ' "$p.err"; then
    echo "the standard output differs from a clean run's, unsaid"; return
  fi
}

# Whether a destination holds everything a clean run copies, with its
# bytes and times and its index lines (manifest taken). A run that failed
# before may have left more: drawings of the source (checked by
# never_left), never files of the store's own that a clean run leaves
# none of (a copy written aside).
covers_clean() {  # covers_clean WORK PREFIX: why not, on stdout
  local work=$1 p=$2 f line
  line=$(grep -m1 -vxF -f "$p.meta" -- "$R.drawings")
  [ -z "$line" ] || { echo "drawing ${line##* ./} missing, or with another size or time"; return; }
  line=$(grep -m1 -vxF -f "$p.sums" -- "$R.sums")
  [ -z "$line" ] || { echo "drawing ${line#*  } with other bytes"; return; }
  while IFS= read -r f; do
    [ -z "$(LC_ALL=C sort -- "$work/b:/$f" 2>/dev/null | LC_ALL=C comm -13 - "$R.idx/${f//\//_}")" ] ||
      { echo "index $f lacks lines of a clean run's"; return; }
  done <"$R.indexes"
  while read -r line _ f; do
    [ "$line" = - ] || continue
    grep -qxF -- "$f" "$R.own" || { echo "${f#./} left in the destination"; return; }
  done <"$p.meta"
  cmp -s "$work/REPORT.TXT" "$R/REPORT.TXT" || { echo "the report differs from a clean run's"; return; }
  if ! cmp -s "$p.out" "$R.out" && ! grep -q '^brellax: ' "$p.err"; then
    echo "the standard output differs from a clean run's, unsaid"; return
  fi
}

# What a run may never leave, whatever its status (manifest taken).
never_left() {  # never_left WORK PREFIX: why not, on stdout
  local work=$1 p=$2 f line
  # A drawing under its own name holds the bytes of its source.
  # (BY=GUD: the same group and user as its source; one the run leaves
  # out may still be copied by a run that fails, as a list without its
  # updaters does.)
  line=$(grep -m1 -vxF -f "$allowed.sums" -- "$p.sums")
  [ -z "$line" ] || { echo "drawing ${line#*  } holds bytes of no source"; return; }
  # An index holds only lines of its source's index.
  while read -r _ _ f; do
    case $f in */\$INDEX.TXT) ;; *) continue ;; esac
    f=${f#./}
    [ -f "$allowed.idx/${f//\//_}" ] || { echo "index $f where the source has none"; return; }
    if grep -vxqF -f "$allowed.idx/${f//\//_}" -- "$work/b:/$f"; then
      echo "index $f holds a line of no source"; return
    fi
  done <"$p.meta"
  # A request file left behind is named on the standard error.
  for f in "$work/$temp_dir"/\$pxr*.prm "$work/$temp_dir"/\$PXR*.PRM; do
    [ -e "$f" ] || continue
    grep -q "^brellax: .*${f##*/}" "$p.err" || { echo "request file ${f##*/} left behind unsaid"; return; }
  done
  # The password is in no file but a request file, nor on the screen.
  f=$(grep -rlF --exclude='$pxr*.prm' -- "$password" "$work" "$p.out" "$p.err" 2>/dev/null)
  [ -z "$f" ] || { echo "the ID password is in ${f#"$work"/}" | head -1; return; }
}

run_case() {  # run_case ID
  local id=$1 prog run call errno n
  read -r prog call errno n <<<"$id"
  case $prog in
    *:*) scenario "${prog%%:*}"; prog=${prog#*:} ;;
    *) scenario main ;;
  esac
  run=${prog#*#}
  [ "$run" = "$prog" ] && run=1
  prog=${prog%#*}
  local slug=${id//[^A-Za-z0-9]/_}
  local d=$T/cases/$slug w=$T/cases/$slug/w
  mkdir -p "$d"
  prepare_root "$w"

  local status=0
  case $prog in
    brellax)
      run_brellax "$w" "$d/run" -- strace -qq -o "$d/trace" -e trace="$call" \
        -e inject="$call:error=$errno:when=$n" || status=$? ;;
    brellax+children)  # the Nth execve of every process started
      run_brellax "$w" "$d/run" -- strace -f -qq -o "$d/trace" -e trace="$call" \
        -e inject="$call:error=$errno:when=$n" || status=$? ;;
    *)
      run_brellax "$w" "$d/run" SWEEP_MODE=inject SWEEP_CASE="$d/case" \
        SWEEP_PROG="$prog" SWEEP_RUN="$run" SWEEP_CALL="$call" \
        SWEEP_INJECT="$call:error=$errno:when=$n" -- || status=$? ;;
  esac
  local fired=0
  grep -q 'INJECTED' "$d/trace" 2>/dev/null && fired=1

  local why=
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    why="no end within 120 s"
  elif [ "$status" -gt 128 ] && [ "$status" -lt 255 ]; then
    why="ended by signal $((status - 128))"
  else
    manifest "$w/b:" "$d/run"
    if [ "$status" -eq 0 ]; then
      why=$(same_as_clean "$w" "$d/run")
    elif ! grep -q -e '^brellax: ' -e 'error while loading shared libraries' "$d/run.err"; then
      why="status $status without a line on the standard error"
    fi
    [ -n "$why" ] || why=$(never_left "$w" "$d/run")
  fi

  if [ -z "$why" ]; then
    local again=0
    run_brellax "$w" "$d/again" -- || again=$?
    if [ "$again" -ne 0 ]; then
      why="the rerun ended with $again: $(grep -m1 '^brellax: ' "$d/again.err")"
    else
      manifest "$w/b:" "$d/again"
      why=$(covers_clean "$w" "$d/again")
      [ -n "$why" ] || why=$(never_left "$w" "$d/again")
      [ -n "$why" ] && why="after the rerun: $why"
    fi
    if [ -z "$why" ] && [ "$(root_files "$w")" != "$(root_files "$R")" ]; then
      why="the rerun leaves $(root_files "$w") in the work root"
    fi
  fi

  local first
  first=$(grep -m1 -e '^brellax: ' -e 'error while loading' "$d/run.err" | cut -c1-160)
  if [ -z "$why" ]; then
    printf 'ok\t%s\t%s\t%s\t%s\n' "$id" "$fired" "$status" "$first"
    rm -rf "$d"
  else
    printf 'FAIL\t%s\t%s\t%s\t%s\t%s\n' "$id" "$fired" "$status" "$why" "$first"
    [ -n "${SWEEP_KEEP:-}" ] || rm -rf "$d"
  fi
}

if [ "${1:-}" = --case ]; then
  run_case "$2"
  exit 0
fi

# --- the sweep --------------------------------------------------------------

BIN=$(cd "${1:-$here/../build/driver}" && pwd) || exit 2
for p in brellax VADOZAZ.EXE DOZAZED.EXE; do
  [ -x "$BIN/$p" ] || { echo "ci-sweep: $BIN/$p is missing (build first)" >&2; exit 2; }
done
"$here/bootstrap" strace || exit 2
base=${SWEEP_BASE:-/dev/shm}
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
T=$(mktemp -d "$base/brellax-sweep.XXXXXX") || exit 2
export T BIN
[ -n "${SWEEP_KEEP:-}" ] || trap 'rm -rf "$T"' EXIT
started=$SECONDS

# The store: the sample store and a drawing with a Japanese name.
TZ=Asia/Tokyo "$here/make_sample_store.sh" "$T/store" >/dev/null || exit 2
rm -rf "$T/store/b:"
jp='図面-01'
printf 'drawing %s\n' "$jp" >"$T/store/a:/GRP2/KATO/$jp"
TZ=Asia/Tokyo touch -d '2026-02-01 10:00' "$T/store/a:/GRP2/KATO/$jp"
printf '%s\tKATO\tCHK01\r\n' "$(printf %s "$jp" | iconv -f UTF-8 -t CP932)" \
  >>"$T/store/a:/GRP2/KATO/\$INDEX.TXT"
source_sums() { (cd "$T/store" && find . -printf '%y %T@ %s %p\n' | LC_ALL=C sort; \
                 find . -type f -exec md5sum {} + | LC_ALL=C sort -k2); }
source_sums >"$T/store.sums"
(cd "$T/store/a:" && find . -type f ! -name '$*' -exec md5sum {} + | LC_ALL=C sort -k2) \
  >"$T/source.sums"
mkdir -p "$T/source.idx"
(cd "$T/store/a:" && find . -type f -name '$INDEX.TXT' -printf '%P\n') | while IFS= read -r f; do
  cp "$T/store/a:/$f" "$T/source.idx/${f//\//_}"
done
# The copier copies only a source that has held still for 200 ms: a store
# that old copies at once, so every run makes the same calls.
sleep 0.5

# Companions as the run finds them on PATH: each run of one is numbered,
# and counted or faulted as the case says.
mkdir -p "$T/wrap" "$T/cases"
for p in VADOZAZ.EXE DOZAZED.EXE; do
  cat >"$T/wrap/$p" <<'EOF'
#!/bin/bash
name=${0##*/}
real=$SWEEP_BIN/$name
[ -n "${SWEEP_CASE:-}" ] || exec "$real" "$@"
printf x >>"$SWEEP_CASE.$name.runs"
runs=$(<"$SWEEP_CASE.$name.runs")
k=${#runs}
if [ "$SWEEP_MODE" = count ]; then
  exec strace -qq -c -U calls,name -o "$SWEEP_CASE.$name.$k.count" "$real" "$@"
fi
if [ "$name" = "$SWEEP_PROG" ] && [ "$k" = "$SWEEP_RUN" ]; then
  exec strace -f --seccomp-bpf -qq -o "${SWEEP_CASE%/*}/trace" -e trace="$SWEEP_CALL" \
    -e inject="$SWEEP_INJECT" "$real" "$@"
fi
exec "$real" "$@"
EOF
  chmod +x "$T/wrap/$p"
done

# An older backup of the drawings a clean run copies: other bytes, an
# older time, index lines of another updater; and what a drawing or an
# index line of a run over it may hold: the source's, or the older one's.
make_older_backup() {
  local f
  mkdir -p "$T/older-backup" "$T/older.idx"
  cp -a "$T/clean-main/b:/." "$T/older-backup/"
  (cd "$T/older-backup" && find . -type f ! -name '$*' -print0 |
     while IFS= read -r -d '' f; do
       printf 'an older copy of %s\n' "$f" >"$f"
       touch -d '2025-01-01 10:00' "$f"
     done
   find . -type f -name '$INDEX.TXT' -print0 |
     while IFS= read -r -d '' f; do
       sed -i 's/\t[^\t]*\t/\tOLDER\t/' "$f"
     done)
  (cd "$T/older-backup" && find . -type f ! -name '$*' -exec md5sum {} +) |
    cat - "$T/source.sums" | LC_ALL=C sort -k2 >"$T/older.sums"
  (cd "$T/store/a:" && find . -type f -name '$INDEX.TXT' -printf '%P\n') |
    while IFS= read -r f; do
      cat "$T/store/a:/$f" "$T/older-backup/$f" >"$T/older.idx/${f//\//_}" 2>/dev/null
    done
}

# A clean run of each scenario, counting the calls of each process, and
# the references the cases are compared with.
for S in main parm over; do
  scenario "$S"
  [ "$S" = over ] && make_older_backup
  C=$T/count-$S
  mkdir -p "$C"
  prepare_root "$R"
  status=0
  run_brellax "$R" "$R" SWEEP_MODE=count SWEEP_CASE="$C/c" -- \
    strace -qq -c -U calls,name -o "$C/brellax.1.count" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "ci-sweep: the clean run ($S) ended with $status:" >&2
    cat "$R.err" >&2
    exit 1
  fi
  for f in "$C"/c.*.count; do mv "$f" "$C/${f##*/c.}"; done
  rm -f "$C"/c.*
  manifest "$R/b:" "$R"
  grep -v '^- ' "$R.meta" >"$R.drawings"
  sed -n 's/^- [0-9]* //p' "$R.meta" >"$R.own"
  mkdir -p "$R.idx"
  (cd "$R/b:" && find . -type f -name '$INDEX.TXT' -printf '%P\n') >"$R.indexes"
  while IFS= read -r f; do
    LC_ALL=C sort -- "$R/b:/$f" >"$R.idx/${f//\//_}"
  done <"$R.indexes"
  # Again without strace: the same destination, so what the cases are
  # compared with does not depend on being traced.
  prepare_root "$R-untraced"
  run_brellax "$R-untraced" "$R-untraced" -- ||
    { echo "ci-sweep: an untraced clean run ($S) failed" >&2; exit 1; }
  manifest "$R-untraced/b:" "$R-untraced"
  if ! cmp -s "$R.meta" "$R-untraced.meta" || ! cmp -s "$R.sums" "$R-untraced.sums"; then
    echo "ci-sweep: two clean runs ($S) left different destinations" >&2
    exit 1
  fi
done
for S in parm over; do
  if ! cmp -s "$T/clean-main.meta" "$T/clean-$S.meta" ||
     ! cmp -s "$T/clean-main.sums" "$T/clean-$S.sums"; then
    echo "ci-sweep: the clean runs main and $S leave different destinations" >&2
    exit 1
  fi
done
drawings=$(grep -vc '/\$' "$T/clean-main.meta")

# The errno each kind of call is failed with: what the kernel gives it.
declare -A errnos=(
  [openat]="EACCES EMFILE" [open]="EACCES EMFILE"
  [read]="EIO" [pread64]="EIO" [write]="EIO ENOSPC" [pwrite64]="EIO ENOSPC"
  [close]="EIO" [fsync]="EIO ENOSPC" [fdatasync]="EIO ENOSPC"
  [rename]="EXDEV EACCES" [renameat]="EXDEV EACCES" [renameat2]="EXDEV EACCES"
  [unlink]="EACCES EIO" [unlinkat]="EACCES EIO" [rmdir]="EACCES"
  [newfstatat]="EIO EACCES" [fstat]="EIO" [stat]="EIO EACCES"
  [lstat]="EIO EACCES" [statx]="EIO EACCES"
  [getdents64]="EIO" [sync_file_range]="EIO" [syncfs]="EIO ENOSPC"
  [fadvise64]="EIO" [flock]="EINTR ENOLCK" [fcntl]="EIO"
  [fstatfs]="EIO" [statfs]="EIO" [lseek]="EIO" [ftruncate]="EIO" [mkdir]="ENOSPC EACCES" [mkdirat]="ENOSPC EACCES"
  [utimensat]="EPERM" [fchmod]="EPERM" [fchown]="EPERM"
  [clone]="EAGAIN" [clone3]="EAGAIN" [fork]="EAGAIN" [vfork]="EAGAIN"
  [wait4]="EINTR" [waitid]="EINTR" [rt_sigtimedwait]="EINTR" [nanosleep]="EINTR" [clock_nanosleep]="EINTR"
  [pipe2]="EMFILE" [dup2]="EMFILE" [dup3]="EMFILE" [getcwd]="EACCES"
  [readlink]="EIO" [chdir]="EACCES" [faccessat]="EACCES" [faccessat2]="EACCES"
)
full=${SWEEP_FULL:-12}      # a kind called this often or less: every call
points=${SWEEP_POINTS:-12}  # otherwise about this many calls per errno

cases=()
untried=()
for f in "$T"/count-main/*.count "$T"/count-parm/brellax.1.count \
         "$T"/count-over/DOZAZED.EXE.[14].count; do
  x=${f##*/}; x=${x%.count}; prog=${x%.*}; run=${x##*.}
  id_prog=$prog
  [ "$prog" = brellax ] || id_prog="$prog#$run"
  case $f in */count-parm/* | */count-over/*) S=${f%/*}; id_prog=${S##*count-}:$id_prog ;; esac
  # The run over an older backup repeats main's copier calls but for the
  # replacing: half as many of them, in the first copier run (25 drawings
  # into one folder) and the last (the Japanese name).
  pts=$points all=$full
  case $f in */count-over/*) pts=$(( (points + 1) / 2 )) all=$(( (full + 1) / 2 )) ;; esac
  # How often a process waits depends on timing (the wait for a companion
  # wakes in slices): those calls are tried once per program it starts,
  # each of which it waits for at least once, so the cases stay the same.
  starts=$(awk '$2 ~ /^(clone|clone3|fork|vfork)$/ { n += $1 } END { print n + 0 }' "$f")
  [ "$starts" -gt 0 ] || starts=1
  while read -r calls call; do
    if [ -z "${errnos[$call]:-}" ]; then
      untried+=("$call"); continue
    fi
    case $call in
      wait4 | waitid | rt_sigtimedwait | nanosleep | clock_nanosleep) calls=$starts ;;
    esac
    i=0
    for e in ${errnos[$call]}; do
      if [ "$calls" -le "$all" ]; then
        first=1 step=1
      else
        step=$(( (calls + pts - 1) / pts ))
        first=$(( 1 + i % step ))
      fi
      for ((n = first; n <= calls; n += step)); do
        cases+=("$id_prog $call $e $n")
      done
      i=$((i + 1))
    done
  done < <(awk '$1 ~ /^[0-9]+$/ && $2 != "total" { print $1, $2 }' "$f")
done
# Starting a companion: its execve failing in the child brellax started.
for e in EACCES ENOENT; do cases+=("brellax+children execve $e 1"); done

if [ -n "${SWEEP_ONLY:-}" ]; then
  kept=()
  for c in "${cases[@]}"; do [[ $c =~ $SWEEP_ONLY ]] && kept+=("$c"); done
  cases=("${kept[@]}")
fi
jobs=${SWEEP_JOBS:-$(( $(nproc) * 2 ))}
echo "ci-sweep: $drawings drawings copied by a clean run; ${#cases[@]} cases, $jobs at a time" \
     "(not failed: $(printf '%s\n' "${untried[@]}" | LC_ALL=C sort -u | tr '\n' ' '))"

printf '%s\n' "${cases[@]}" | xargs -d '\n' -P "$jobs" -n 1 "$self" --case >"$T/results"

# Expected failures: a glob over case ids per line; a line that begins
# with '#' is a comment.
expected=()
while IFS= read -r line; do
  case $line in '#'* | '') continue ;; esac
  expected+=("$line")
done <"$here/ci-sweep.expected"
declare -A seen=()
is_expected() {
  local p
  for p in "${expected[@]}"; do
    # shellcheck disable=SC2053
    [[ $1 == $p ]] && { seen[$p]=1; return 0; }
  done
  return 1
}

total=0 fired=0 failed=0 xfailed=0
while IFS=$'\t' read -r verdict id hit status rest; do
  total=$((total + 1))
  [ "$hit" = 1 ] && fired=$((fired + 1))
  [ "$verdict" = ok ] && continue
  if is_expected "$id"; then
    xfailed=$((xfailed + 1))
    echo "expected: $id (status $status): $rest"
  else
    failed=$((failed + 1))
    echo "FAIL: $id (status $status): $rest"
  fi
done <"$T/results"
for p in "${expected[@]}"; do
  [ -n "${seen[$p]:-}" ] || echo "ci-sweep: no case fails of those expected to: $p"
done

if ! source_sums | cmp -s - "$T/store.sums"; then
  echo "FAIL: the source store was changed"
  failed=$((failed + 1))
fi
echo "ci-sweep: $total cases ($fired with the fault made), $failed failed," \
     "$xfailed failed as expected; $((SECONDS - started)) s"
[ "$total" -eq "${#cases[@]}" ] || { echo "ci-sweep: ${#cases[@]} cases, $total results" >&2; exit 1; }
[ "$failed" -eq 0 ]
