#!/usr/bin/env bash
# The README's examples, run as written on the sample store with the given
# programs (the installed ones, in CI: scripts/ci-package.sh).
#
#   tests/readme_examples.sh BIN_DIR MAKE_SAMPLE_STORE
#
# BIN_DIR holds brellax, VADOZAZ.EXE and DOZAZED.EXE. Ends with the line
# "N passed, N failed" and a nonzero status when anything failed.
set -uo pipefail
bin=$(cd "${1:?usage: readme_examples.sh BIN_DIR MAKE_SAMPLE_STORE}" && pwd)
make_store=$(cd "$(dirname "${2:?usage: readme_examples.sh BIN_DIR MAKE_SAMPLE_STORE}")" && pwd)/$(basename "$2")
# BIN_DIR's programs and the system's tools alone: whatever else the
# machine's PATH holds (other companions) is never found.
export PATH=$bin:/usr/bin:/bin LC_ALL=C.UTF-8
unset LANGUAGE
tmp=$(mktemp -d /tmp/brellax-readme.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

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
fresh() {  # a new sample store as the working directory
  cd "$tmp" && "$make_store" "$tmp/store" >/dev/null && cd "$tmp/store" || exit 2
}
copied() {  # copied DIR: drawings in a destination folder
  find "$1" -type f ! -name '$*' 2>/dev/null | wc -l
}
status_is() {  # status_is N COMMAND...
  local want=$1
  shift
  "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  [ "$got" -eq "$want" ] || { echo "status $got, not $want: $*"; cat "$tmp/err"; return 1; }
}

# Running it: the synopsis, and its output read through iconv.
fresh
check "synopsis" status_is 0 brellax FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-01-01
check "synopsis copies the 30 drawings of 2026" [ "$(copied b:/GRP1/USER01)" -eq 30 ]
# In the POSIX locale too, where iconv has no target of its own.
for locale in C.UTF-8 C; do
  fresh
  check "output through iconv ($locale)" env LC_ALL=$locale bash -c \
    'brellax FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-01-01 | iconv -f CP932 -t UTF-8 |
     grep -q "図面バックアップ"'
done

for arg in --help -h '/?'; do
  check "brellax $arg" bash -c "brellax '$arg' | grep -q '^Usage: brellax'"
done
check "brellax --version" bash -c "brellax --version | grep -q '^brellax 2.10, build '"

# Options: the dry run's lines, the summary's counts.
half=('FROM=A:*,*' TO=B:BACK,USER01 BY=GUD FD=2026-01-01 TD=2026-06-30 USER=GUEST)
fresh
check "dry run" status_is 0 brellax -n "${half[@]}"
check "dry run names 33 drawings" [ "$(awk -F'\t' 'NF == 5' "$tmp/out" | wc -l)" -eq 33 ]
check "dry run: GEAR BOX A1" grep -qxF "$(printf 'A:GRP1,USER02\tB:GRP1,USER02\tGEAR BOX A1\t2026-04-01\tUSER02')" "$tmp/out"
check "dry run: a count per group" grep -qxF "$(printf 'A:GRP2,KATO\tB:GRP2,KATO\t2 drawings')" "$tmp/out"
check "dry run copies nothing" [ "$(copied b:)" -eq 0 ]
check "a redirected run says nothing on success" status_is 0 brellax "${half[@]}"
check "... nothing at all" [ ! -s "$tmp/err" ]
fresh
check "summary" status_is 0 brellax --summary "${half[@]}"
check "summary counts" grep -q '^brellax: summary: 37 listed, 3 outside the dates, 1 left out by USER=, 33 requested, 33 copied, 0 not copied, 4 batches, 3 groups, ' "$tmp/err"
check "W=AB is drive A, said" status_is 0 brellax W=AB FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-01-01
check "... said" grep -qF 'brellax: W=AB: one character is used (drive A); "B" is ignored' "$tmp/err"

# Dates.
fresh
check "FD=2026-02-30 is 2 March" status_is 0 \
  brellax FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-02-30 TD=2026-03-10
check "FD=2026-02-30 copies the drawings of 10 March" [ "$(copied b:/GRP1/USER01)" -eq 30 ]
fresh
check "TD=2026-01 keeps today's day" status_is 0 \
  brellax FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-01-01 TD=2026-01
check "TD=2026-01 ends in January" [ "$(copied b:)" -eq 0 ]
for item in FD=2026 FD=2026-03 FD=X FD=19940501 FD=1969-12-31 FD=2100-01-01 \
            FD=2026-13-01 FD=2026-01-32; do
  check "$item is refused" status_is 100 brellax FROM=A:GRP1,USER01 TO=B:GRP1,USER01 "$item"
done
check "TD=X keeps today" status_is 0 \
  brellax FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-01-01 TD=X

# Parameter files.
fresh
printf 'FROM=A:GRP1,USER01\r\nTO=B:GRP1,USER01\r\n' > RUN.PRM
check "parameter file" status_is 0 brellax P=RUN.PRM FD=2026-01-01
check "parameter file copies" [ "$(copied b:/GRP1/USER01)" -eq 30 ]
printf 'FROM=A:GRP1,USER01\n\nTO=B:GRP1,USER01\n' > BLANK.PRM
check "a blank line is refused" status_is 100 brellax P=BLANK.PRM FD=2026-01-01
printf '\357\273\277FROM=A:GRP1,USER01\nTO=B:GRP1,USER01\n' > BOM.PRM
check "a byte-order mark is refused" status_is 100 brellax P=BOM.PRM FD=2026-01-01
check "...and named" grep -q '^brellax: BOM.PRM line 1: begins with a UTF-8 byte-order mark' "$tmp/err"
printf '# a comment\nFROM=A:GRP1,USER01\nTO=B:GRP1,USER01\n' > NOTE.PRM
check "a comment is refused" status_is 100 brellax P=NOTE.PRM FD=2026-01-01
# Shift-JIS, whatever the locale: UTF-8 Japanese names converted first.
mkdir -p a:/設計/鈴木 && printf 'drawing\n' >a:/設計/鈴木/図1 && touch -d 2026-03-01 a:/設計/鈴木/図1
printf 'FROM=A:設計,鈴木\nTO=B:設計,鈴木\n' > RUN.TXT
cp RUN.TXT UTF8.PRM
check "a UTF-8 parameter file's names are refused" status_is 100 brellax P=UTF8.PRM FD=2026-01-01
check "...as longer than their field" grep -q '^brellax: UTF8.PRM line 1: .*: longer than 18 characters$' "$tmp/err"
iconv -f UTF-8 -t CP932 RUN.TXT > RUN.PRM
check "a converted parameter file" status_is 0 brellax P=RUN.PRM FD=2026-01-01
check "a converted parameter file copies" [ -f b:/設計/鈴木/図1 ]
# Nightly jobs: the locale decides how a UTF-8 item of the script is read.
check "UTF-8 items under LANG=C are refused" status_is 100 \
  env LC_ALL=C brellax FROM=A:設計,鈴木 TO=B:設計,鈴木 FD=2026-01-01
check "...as longer than 18 characters" grep -q '^brellax: FROM=.*: longer than 18 characters$' "$tmp/err"
check "under C.UTF-8 they copy" status_is 0 brellax FROM=A:設計,鈴木 TO=B:設計,鈴木 FD=2026-01-01
# Only the command line's PARM=, parm=, P= or p= names a parameter file.
check "Parm= is an unknown item" status_is 100 brellax Parm=RUN.PRM FD=2026-01-01
check "...that says which spellings do" grep -qF 'only PARM=, parm=, P= or p= on the command line names a parameter file' "$tmp/err"

# Limits: each field at its capacity is accepted, one more is refused.
fresh
long=$(printf 'M%.0s' $(seq 120))
check "FROM= of 19 refused" status_is 100 brellax FROM=A:GRP1,USER0123 TO=B:G,U FD=2026-01-01
# Accepted as an item; no store holds a user of eight, so the lister then
# says so and the run fails as for any location that is not there.
check "F= of 21 accepted" status_is 255 brellax F=A:GRP1,USER0123 TO=B:G,U FD=2026-01-01
check "F= of 21 is no refused item" bash -c '! grep -q "^brellax: F=" "$0"' "$tmp/err"
check "TO group of 5 refused" status_is 100 brellax FROM=A:GRP1,USER01 TO=B:GRPXX,U FD=2026-01-01
check "USER= of 7 refused" status_is 100 \
  brellax FROM=A:GRP1,USER01 TO=B:G,U FD=2026-01-01 USER=ABCDEFG
check "MSG= of 124 accepted" status_is 0 \
  brellax FROM=A:GRP1,USER01 TO=B:G,U FD=2026-01-01 "MSG=${long}.TXT"
check "MSG= of 125 refused" status_is 100 \
  brellax FROM=A:GRP1,USER01 TO=B:G,U FD=2026-01-01 "MSG=${long}M.TXT"

# Drives and paths on POSIX: the DOS batch file line, a host path for the
# report, a drive that is a symbolic link.
fresh
mkdir -p a:/arch/user1 logs
echo drawing > a:/arch/user1/ARCH-01
touch -d '2026-02-01 10:00' a:/arch/user1/ARCH-01
check "DOS batch file line" status_is 0 \
  brellax F=A:ARCH,USER1 T=B:ARCH,USER1 FD=26-01-01 'M=\LOGS\RUN.TXT'
check "its report in logs/" [ -f logs/RUN.TXT ]
check "its drawing copied" [ "$(copied b:)" -eq 1 ]
fresh
mkdir -p "$tmp/var/log/backup"
check "MSG= host path" status_is 0 \
  brellax FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-01-01 "MSG=$tmp/var/log/backup/run.txt"
check "the report is RUN.TXT" [ -f "$tmp/var/log/backup/RUN.TXT" ] 
fresh
mkdir -p "$tmp/srv/backup"
ln -s "$tmp/srv/backup" d:
check "WORK=D on a linked drive" status_is 0 \
  brellax FROM=A:GRP1,USER01 TO=B:GRP1,USER01 FD=2026-01-01 WORK=D STATUS=0
check "the request file is in the link's folder" [ -f "$tmp/srv/backup/\$pxr0000.prm" ]

# The sample store's scripts never empty a folder they did not make.
mkdir -p "$tmp/mine"
echo keep > "$tmp/mine/notes.txt"
check "make_sample_store.sh leaves a user's folder alone" bash -c \
  "! '$make_store' '$tmp/mine' 2>/dev/null && [ -f '$tmp/mine/notes.txt' ]"
check "demo.sh too" bash -c \
  "! '$(dirname "$make_store")/demo.sh' '$bin' '$tmp/mine' >/dev/null 2>&1 &&
   [ -f '$tmp/mine/notes.txt' ]"
check "a store it made is made anew" "$make_store" "$tmp/store"
cd "$tmp"  # the store just made anew was the working directory
check "demo.sh with folders relative to where it starts" bash -c \
  "cd / && '$(dirname "$make_store")/demo.sh' '${bin#/}' '${tmp#/}/rel' >/dev/null 2>&1"
check "demo.sh without brellax in BIN_DIR says so" bash -c \
  "'$(dirname "$make_store")/demo.sh' '$tmp' '$tmp/none' 2>&1 >/dev/null | grep -q '^demo.sh: .* holds no brellax'"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
