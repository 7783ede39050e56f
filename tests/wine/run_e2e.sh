#!/usr/bin/env bash
# Whole backups with the Windows build under Wine, as a batch file on a
# Japanese Windows would run them: BRELLAX.EXE started in the root of the
# current drive, the stand-in companions found through PATH, real drive
# letters for the store (A:, B:, E:) and the work drive (D:).
#
#   tests/wine/run_e2e.sh BIN_DIR
#
# BIN_DIR holds BRELLAX.EXE, VADOZAZ.EXE and DOZAZED.EXE. Expected texts are
# typed in UTF-8 and turned into code page 932 by iconv. Ends with the line
# "N passed, N failed" and a nonzero status when anything failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
bin=$(cd "${1:?usage: run_e2e.sh BIN_DIR}" && pwd)
for exe in BRELLAX.EXE VADOZAZ.EXE DOZAZED.EXE; do
  [ -f "$bin/$exe" ] || { echo "run_e2e.sh: no $bin/$exe" >&2; exit 2; }
done

. "$here/wine_env.sh"
work=$(mktemp -d /tmp/brellax-e2e.XXXXXX)
export WINEPREFIX=$work/prefix
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  [ -n "${BRELLAX_E2E_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
wine_env "${BRELLAX_WINE_HOME:-$work}"
wine_prefix || exit 2

# Drives: R: is the current drive (the working directory of every run),
# A: the source store, B: the destination, D: the work drive, E: a second
# destination, T: and N: hold the stand-ins (N: without the copier).
drive() {  # drive LETTER DIR
  mkdir -p "$2"
  ln -sfn "$2" "$WINEPREFIX/dosdevices/$1:"
}
drive r "$work/root"
drive a "$work/a"
drive b "$work/b"
drive d "$work/d"
drive e "$work/e"
drive t "$work/tools"
drive n "$work/nocopier"
cp "$bin/VADOZAZ.EXE" "$bin/DOZAZED.EXE" "$work/tools/"
cp "$bin/VADOZAZ.EXE" "$work/nocopier/"
log=$work/argv.log
export BRELLAX_STANDIN_LOG="Z:$log"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

passed=0 failed=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $what"
  fi
}
same_bytes() {  # same_bytes EXPECTED_FILE GOT_FILE
  [ -f "$2" ] && cmp -s "$1" "$2" && return 0
  echo "  $2 is not as expected:"
  diff <(od -c "$1") <(od -c "$2" 2>&1) | head -8 | sed 's/^/    /'
  return 1
}
is_file() { [ -f "$1" ] || { echo "  missing: $1"; return 1; }; }
no_file() { [ ! -e "$1" ] || { echo "  left behind: $1"; return 1; }; }
same_time() { [ "$(stat -c %Y "$1")" = "$(stat -c %Y "$2" 2>/dev/null)" ] ||
  { echo "  times differ: $1 $2"; return 1; }; }
is_status() { [ "$status" = "$1" ] || { echo "  exit status $status, not $1"; return 1; }; }

# Text as the program writes it: code page 932, CR LF line ends.
cp932() { iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
# One line of the stand-ins' argument log: each argument and a TAB.
argv_line() { printf '%s\t' "$@" | iconv -f UTF-8 -t CP932; printf '\n'; }

drawing() {  # drawing DIR NAME DATE UPDATER
  mkdir -p "$work/$1"
  printf 'drawing %s\r\n' "$2" > "$work/$1/$2"
  touch -d "$3 12:00" "$work/$1/$2"
  printf '%s\t%s\tCHK01\r\n' "$2" "$4" | iconv -f UTF-8 -t CP932 >> "$work/$1/\$INDEX.TXT"
}

run() {  # run PATH_FOR_WINDOWS ITEMS...: status, $work/out
  local path=$1
  shift
  rm -f "$log"
  (cd "$work/root" && WINEPATH=$path timeout 120 "$wine" "$bin/BRELLAX.EXE" "$@" \
     </dev/null >"$work/out" 2>"$work/err")
  status=$?
}

banner=$work/banner.expected
cp932 < "$src/tests/fixtures/banner.utf8" > "$banner"
normal_end=$work/normal.expected
{ cat "$banner"; printf '\nProgram terminated .... Normally End.\n\n' | cp932; } > "$normal_end"
failure_end=$work/failure.expected
{ cat "$banner"; printf '\nProgram Terminated ( DOZAZED ) .... Return Code is -1\n\n' | cp932; } > "$failure_end"

echo "== a backup of every group with a run report"
drawing a/GRP1/USER01 P-1 2026-03-10 USER01
drawing a/GRP1/USER01 P-2 2026-03-11 USER01
drawing a/GRP1/USER01 OLD 2025-03-11 USER01
drawing a/GRP2/KATO F-1 2026-05-01 KATO
mkdir -p "$work/root/logs"
# The PATH search: a missing folder first, then the stand-ins' drive.
run 'Q:\none;T:\' 'FROM=A:*,*' TO=B:BACK,U1 BY=GUD FD=2026-01-01 TD=2026-06-30 \
  'MSG=\LOGS\RUN.TXT'
check "status 0" is_status 0
check "standard output" same_bytes "$normal_end" "$work/out"
for f in GRP1/USER01/P-1 GRP1/USER01/P-2 GRP2/KATO/F-1; do
  check "copied $f" same_bytes "$work/a/$f" "$work/b/$f"
  check "time of $f" same_time "$work/a/$f" "$work/b/$f"
done
check "OLD left out" no_file "$work/b/GRP1/USER01/OLD"
cp932 < "$src/tests/fixtures/backup_report.utf8" > "$work/report.expected"
check "run report" same_bytes "$work/report.expected" "$work/root/logs/RUN.TXT"
for f in '$vadozaz.tmp' '$pxr0000.prm' '$pxr0001.prm' '$dozazed.msg'; do
  check "$f deleted" no_file "$work/root/$f"
done
{
  argv_line VADOZAZ.EXE 'FROM=A:*,*' BY=GUD OPT=2 'MSG=\$vadozaz.tmp/D'
  argv_line DOZAZED.EXE 'P=\$pxr0000.prm' 'm=\$dozazed.msg'
  argv_line DOZAZED.EXE 'P=\$pxr0001.prm' 'm=\$dozazed.msg'
} > "$work/argv.expected"
check "companion arguments" same_bytes "$work/argv.expected" "$log"

echo "== WORK=D, STATUS=0, quoted items: an ID with a blank, a quote and a backslash, a MSG path with a blank"
rm -rf "$work/root/"*
run 'T:\' F=A:GRP1,USER01 T=E:SAVE,U2 FD=26-03-11 W=D S=0 'I=u1,p w"x\' \
  'M=\REPORT DIR\RUN 1.TXT'
# Each reached the program as one item (a split one would be refused with
# the usage text); the MSG value, like every file name item, is the word
# before the blank.
check "status 0" is_status 0
check "standard output" same_bytes "$normal_end" "$work/out"
check "report \\REPORT" grep -q '^COMMAND-->BRELLAX' "$work/root/REPORT"
check "message file kept on D:" is_file "$work/d/\$dozazed.msg"
check "copied P-2 to E:" same_bytes "$work/a/GRP1/USER01/P-2" "$work/e/SAVE/U2/P-2"
check "P-1 left out" no_file "$work/e/SAVE/U2/P-1"
check "list kept on D:" is_file "$work/d/\$vadozaz.tmp"
# The name field of the list is 21 wide: its padding up to position 17
# reaches the copier as the space substitute.
printf '%s\n' F=A:GRP1,USER01 T=E:SAVE,U2 OP=1 'I=U1,P W"X\' DM=@ \
  "DW=P-2$(printf '@%.0s' $(seq 14))" | cp932 > "$work/request.expected"
check "request D:\\\$pxr0000.prm" same_bytes "$work/request.expected" "$work/d/\$pxr0000.prm"
check "nothing on the current drive" no_file "$work/root/\$pxr0000.prm"
# The stand-ins' log shows the password as ****; the request above shows
# that it arrived whole.
{
  argv_line VADOZAZ.EXE F=A:GRP1,USER01 'I=U1,****' B=UD OPT=2 'MSG=D:\$vadozaz.tmp/D'
  argv_line DOZAZED.EXE 'P=D:\$pxr0000.prm' 'm=D:\$dozazed.msg'
} > "$work/argv.expected"
check "companion arguments" same_bytes "$work/argv.expected" "$log"

echo "== Shift-JIS group and drawing names (a trail byte 0x5C in each), $LANG"
rm -rf "$work/root/"* "$work/d/"*
drawing a/図面/USER01 ソケット 2026-04-01 USER01
drawing a/図面/USER01 表 2026-04-02 USER01
run 'T:\' FROM=A:図面,USER01 TO=B:図面,USER01 FD=2026-01-01 W=D
check "status 0" is_status 0
for f in ソケット 表; do
  check "copied $f" same_bytes "$work/a/図面/USER01/$f" "$work/b/図面/USER01/$f"
done
{
  argv_line VADOZAZ.EXE FROM=A:図面,USER01 B=UD OPT=2 'MSG=D:\$vadozaz.tmp/D'
  argv_line DOZAZED.EXE 'P=D:\$pxr0000.prm'
} > "$work/argv.expected"
check "companion arguments" same_bytes "$work/argv.expected" "$log"

echo "== a copier that is not there"
rm -rf "$work/root/"* "$work/d/"*
run 'N:\' FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-01-01
check "status 255" is_status 255
check "standard output" same_bytes "$failure_end" "$work/out"
# The request holds the ID password: it goes, failed or not (STATUS=1).
check "request removed" no_file "$work/root/\$pxr0000.prm"

echo "== a lister that is not there"
rm -rf "$work/root/"*
run 'Q:\none' FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-01-01
check "status 255" is_status 255
check "standard output" same_bytes "$failure_end" "$work/out"

echo "== a batch file's IF ERRORLEVEL 1 sees the failure"
rm -rf "$work/root/"*
cat > "$work/root/RUN.BAT" <<EOF
@echo off
$(winpath "$bin/BRELLAX.EXE") F=A:GRP1,USER01 T=B:GRP1,USER01 FD=2026-01-01 >NUL
if errorlevel 1 echo CAUGHT %errorlevel%
EOF
sed -i 's/$/\r/' "$work/root/RUN.BAT"
(cd "$work/root" && WINEPATH='N:\' timeout 120 "$wine" cmd /c 'R:\RUN.BAT' \
   </dev/null >"$work/out" 2>"$work/err")
check "ERRORLEVEL 255" grep -q 'CAUGHT 255' "$work/out"

echo "== every cause of an uncopied drawing fails where a batch file looks"
# One batch file, one run a cause, each followed by the tests old batch
# files use; the standard error of all the runs goes to one log, each
# run's lines after a line with its name.
rm -rf "$work/root/"*
drawing a/GRP3/U1 P-3 2026-03-01 U1
drawing a/GRP3/U1 NAME-OF-22-BYTES-LONG! 2026-03-01 U1
drawing a/GRP4/U1 'GEAR BOX' 2026-03-01 U1
drawing a/GRP4/U1 'GEAR@BOX' 2026-03-01 U1
drawing a/GRP5/U1 P-5 2026-03-01 U1
drawing a/GRP5/U2 P-5 2026-03-02 U2
drawing a/GRP6/U1 ABC 2025-03-01 U1
drawing a/GRP6/U1 'ABC@' 2026-03-01 U1
drawing a/GRP7/U1 'A B' 2025-03-01 U1
drawing a/GRP7/U1 'A@B' 2026-03-01 U1
drawing a/GRP8/AUSER01 Z-1 2026-03-01 U1
drawing a/GRP8/U1 Z-2 2026-03-01 U1
exe=$(winpath "$bin/BRELLAX.EXE")
causes=(
  'whole F=A:GRP1,USER01 T=B:SAVE,U1'
  'dest-drive-missing F=A:GRP1,USER01 T=X:SAVE,U1'
  'source-drive-missing F=Q:GRP1,USER01 T=B:SAVE,U2'
  'source-group-missing F=A:NONE,USER01 T=B:SAVE,U2'
  'source-user-missing F=A:GRP1,NOBODY T=B:SAVE,U2'
  'unlistable-drawing F=A:GRP3,U1 T=B:SAVE,U3'
  'one-request-name F=A:GRP4,U1 T=B:SAVE,U4'
  'two-groups-one-place F=A:GRP5,* T=B:SAVE,U5'
  'ends-in-dm F=A:GRP6,U1 T=B:SAVE,U6'
  'dm-inside F=A:GRP7,U1 T=B:SAVE,U7'
  'group-too-long F=A:GRP8,* TO=B: B=GUD'
)
{
  echo '@echo off'
  for cause in "${causes[@]}"; do
    name=${cause%% *}
    echo "echo == $name>>ERRORS.TXT"
    echo "$exe ${cause#* } FD=2026-01-01 >NUL 2>>ERRORS.TXT"
    echo "if errorlevel 1 echo CAUGHT $name %errorlevel%"
    echo "if not errorlevel 1 echo CLEAN $name"
  done
} | sed 's/$/\r/' > "$work/root/CAUSES.BAT"
(cd "$work/root" && WINEPATH='T:\' timeout 300 "$wine" cmd /c 'R:\CAUSES.BAT' \
   </dev/null >"$work/out" 2>"$work/err")
batch_status=$?
failed_before=$failed
check "a whole backup is clean" grep -q '^CLEAN whole' "$work/out"
for cause in "${causes[@]:1}"; do
  name=${cause%% *}
  check "$name: ERRORLEVEL 255" grep -q "^CAUGHT $name 255" "$work/out"
done
said() {  # said LINE: the line is in the standard-error log
  # (Not tr | grep -q: under pipefail, tr killed by the pipe grep closed
  # early would fail a line that is there.)
  grep -qxF -- "$1" <(tr -d '\r' < "$work/root/ERRORS.TXT") && return 0
  echo "  not said: $1"
  return 1
}
for line in \
    'brellax: DOZAZED.EXE ended with status 1: request \$pxr0000.prm, group A:GRP1,USER01, drawings P-1 to P-2' \
    'brellax: VADOZAZ.EXE ended with status 3' \
    'brellax: the list names no drawing (F=Q:GRP1,USER01)' \
    'brellax: the list names no drawing (F=A:NONE,USER01)' \
    'brellax: the list names no drawing (F=A:GRP1,NOBODY)' \
    'brellax: group A:GRP4,U1: drawing "GEAR@BOX" is requested as GEAR@BOX@@@@@@@@@, which the copier also reads as "GEAR BOX" of the same folder, and is not copied' \
    'brellax: group A:GRP5,U2: drawing "P-5" would reach B:SAVE,U5 under the request name P-5@@@@@@@@@@@@@@ of a drawing of an earlier group, and is not copied' \
    'brellax: group A:GRP6,U1: drawing "ABC@" ends in the DM= character @, which the copier takes as padding, and is not copied; choose a DM= character no drawing name holds' \
    'brellax: group A:GRP7,U1: drawing "A@B" is requested as A@B@@@@@@@@@@@@@@, which the copier also reads as "A B" of the same folder, and is not copied' \
    'brellax: group A:GRP8,AUSER01: the destination item TO=B:GRP8,AUSER01 would be 17 characters, longer than its 16: its 1 selected drawing is not copied'; do
  check "said: $line" said "$line"
done
check "P-3 still copied" same_bytes "$work/a/GRP3/U1/P-3" "$work/b/SAVE/U3/P-3"
check "the long name not copied" no_file "$work/b/SAVE/U3/NAME-OF-22-BYTES-LONG!"
# The copier sees both GEAR BOX and GEAR@BOX for DW=GEAR@BOX: neither.
check "GEAR BOX not copied" no_file "$work/b/SAVE/U4/GEAR BOX"
check "GEAR@BOX not copied" no_file "$work/b/SAVE/U4/GEAR@BOX"
check "the first P-5 copied" same_bytes "$work/a/GRP5/U1/P-5" "$work/b/SAVE/U5/P-5"
check "ABC not copied for ABC@" no_file "$work/b/SAVE/U6/ABC"
check "A B not copied for A@B" no_file "$work/b/SAVE/U7/A B"
check "A@B not copied" no_file "$work/b/SAVE/U7/A@B"
check "the group that fits copied" same_bytes "$work/a/GRP8/U1/Z-2" "$work/b/GRP8/U1/Z-2"
check "the group too long not copied" no_file "$work/b/GRP8/AUSER01/Z-1"
# A failure here shows the batch file's output and the whole log (each
# run's lines under its name): which run said what instead.
if [ "$failed" -gt "$failed_before" ]; then
  shown() { tr -d '\r' < "$1" | iconv -f CP932 -t UTF-8 -c | sed 's/^/    /'; }
  echo "  the batch file's output (status $batch_status):"
  shown "$work/out"
  echo "  its standard-error log:"
  shown "$work/root/ERRORS.TXT"
  [ -s "$work/err" ] && { echo "  Wine's standard error:"; shown "$work/err"; }
fi

echo "== causes that end otherwise: a TO item no request can use, a date read otherwise, an old request"
rm -rf "$work/root/"*
run 'T:\' F=A:GRP1,USER01 T=B FD=2026-01-01
check "T=B: status 100" is_status 100
check "T=B: said" grep -qxF 'brellax: T=B: no destination under B=UD: it lacks a drive letter and a colon' <(tr -d '\r' < "$work/err")
check "T=B: the lister never ran" no_file "$log"
printf 'F=A:GRP1,USER01\r\nTO=B:SAVE,U9\r\nOP=1\r\nID=USERID,OLDPW\r\nDM=@\r\n' > "$work/root/\$pxr0007.prm"
run 'T:\' F=A:GRP1,USER01 T=B:SAVE,U9 FD=26-01-0199
check "a date read otherwise: status 0" is_status 0
check "a date read otherwise: said" grep -qxF 'brellax: FD=26-01-0199: read as 2026-01-01; "99" ignored' <(tr -d '\r' < "$work/err")
check "an old request removed" no_file "$work/root/\$pxr0007.prm"
check "P-1 copied" same_bytes "$work/a/GRP1/USER01/P-1" "$work/b/SAVE/U9/P-1"

echo "== Japanese group, user, updater and report names reach the store as typed"
rm -rf "$work/root/"*
drawing a/設計/鈴木 Z-1 2026-03-01 鈴木
drawing a/設計/鈴木 Z-2 2026-03-01 田中
run 'T:\' FROM=A:設計,鈴木 TO=B:設計,USER01 FD=2026-01-01 USER=田中 MSG=電気.TXT
check "status 0" is_status 0
check "Z-1 copied" same_bytes "$work/a/設計/鈴木/Z-1" "$work/b/設計/USER01/Z-1"
check "Z-2 of 田中 left out" no_file "$work/b/設計/USER01/Z-2"
check "report 電気.TXT" is_file "$work/root/電気.TXT"

# The same store and runs as the Linux build's, in code pages 932 and 1252.
. "$here/text_model_cases.sh"
for lang in ja_JP.UTF-8 en_US.UTF-8; do
  text_model_table "$lang"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
