# Sourced by run_e2e.sh: the shared table of text-model runs
# (tests/fixtures/text_model_cases.txt, which the Linux build's end-to-end
# test reads too) with the Windows build. The store's names are UTF-8 on
# the Unix side of drive A:, as Wine keeps them; every run must copy the
# same drawings with the same times, write the same list, request and
# report bytes (iconv's code page 932 of the fixtures) and end with the
# same status as the table says, whatever the ANSI code page.
#
#   text_model_table LANG    runs every case with Wine in the locale LANG,
#                            whose ANSI code page Wine takes at each start
#
# Rows whose items are passed as Shift-JIS bytes ("cp932") stand for an old
# script on a Japanese system: here a batch file in code page 932, run in
# code page 932 only (a 1252 system reads such a file in its own code page).
# Uses run_e2e.sh's $work, $bin, $src, $wine, check, same_bytes, is_status.

table=$src/tests/fixtures/text_model_cases.txt

# The kind of a record for this build ("status", "copied/windows"), or
# nothing for a record of the POSIX build alone.
kind_here() {  # kind_here KIND
  case $1 in
    */windows) echo "${1%/windows}" ;;
    */*) ;;
    *) echo "$1" ;;
  esac
}
# A time of the table as stat's %.9Y gives it: 1773111600.123456700.
nine_digits() {  # nine_digits SECONDS[.FRACTION]
  local whole=${1%%.*} frac=
  [ "$whole" != "$1" ] && frac=${1#*.}
  frac=${frac}000000000
  printf '%s.%s\n' "$whole" "${frac:0:9}"
}

# A fixture as the program writes files: code page 932, CR LF.
dos_text() { iconv -f UTF-8 -t CP932 < "$src/tests/fixtures/$1.utf8" | sed 's/$/\r/'; }
# Exactly the drawings named are in DIR (index files aside), each with the
# time of a source drawing of its name, to the last 100 ns.
copied_exactly() {  # copied_exactly DIR NAME...
  local dir=$1 want got name
  shift
  want=$(printf '%s\n' "$@" | sort)
  got=$(cd "$dir" 2>/dev/null && ls -A | grep -v '^\$' | sort)
  [ "$want" = "$got" ] || { echo "  in $dir: $(echo $got), not $(echo $want)"; return 1; }
  for name in "$@"; do
    grep -qxF "$(stat -c %.9Y "$dir/$name")" "$work/times/$name" ||
      { echo "  time of $dir/$name"; return 1; }
  done
}

records() { grep -v -e '^#' -e '^$' "$table"; }

# The store on drive A:, names in UTF-8, as the table describes it.
make_store() {
  local kind g u name seconds updater dir
  rm -rf "$work/a" "$work/times"
  mkdir -p "$work/a" "$work/times"
  while IFS=$'\t' read -r kind g u name seconds updater; do
    [ "$kind" = drawing ] || continue
    dir=$work/a/$g/$u
    mkdir -p "$dir"
    printf 'drawing\n' > "$dir/$name"
    touch -d "@$seconds" "$dir/$name"
    [ "$updater" = - ] && updater=
    # The index is code page 932: a name without a form there has no line.
    printf '%s\t%s\tCHK01\r\n' "$name" "$updater" |
      iconv -f UTF-8 -t CP932 > "$work/line" 2>/dev/null &&
      cat "$work/line" >> "$dir/\$INDEX.TXT"
    nine_digits "$seconds" >> "$work/times/$name"
  done < <(records)
  while IFS=$'\t' read -r kind g u name; do
    [ "$kind" = index ] || continue
    mv "$work/a/$g/$u/\$INDEX.TXT" "$work/a/$g/$u/$name"
  done < <(records)
}

# The work root cannot be written, even by root (which no mode bit stops).
unwritable() {  # unwritable DIR
  chattr +i "$1" 2>/dev/null || chmod 555 "$1"
  if ( : > "$1/probe" ) 2>/dev/null; then
    rm -f "$1/probe"
    writable_again "$1"
    return 1
  fi
}
writable_again() { chattr -i "$1" 2>/dev/null; chmod 755 "$1"; }

# The case's LC_ALL is the POSIX build's: here the locale stays the one the
# table runs in, which gives Wine its code page.
run_case() {  # run_case ID LOCALE TZ ARGS ITEM...
  local id=$1 tz=$3 args=$4 kind rid rest f locked=no
  shift 4
  rm -rf "$work/root" "$work/b"
  mkdir -p "$work/root" "$work/b"
  while IFS=$'\t' read -r kind rid rest; do
    [ "$rid" = "$id" ] || continue
    if [ "$kind" = unwritable ]; then
      locked=yes
      continue
    fi
    [ "$kind" = file ] || continue
    IFS=$'\t' read -r -a f <<< "$rest"
    printf '%s\r\n' "${f[@]:1}" | iconv -f UTF-8 -t CP932 > "$work/root/${f[0]}"
  done < <(records)
  if [ $locked = yes ] && ! unwritable "$work/root"; then
    echo "  skipped $id: the work root stays writable here"
    status=skipped
    return
  fi
  # Each Windows process takes its time zone from its own TZ (Wine).
  local env=(env)
  [ "$tz" = - ] && env+=(-u TZ) || env+=("TZ=$tz")
  if [ "$args" = cp932 ]; then
    # An old batch file, its items in Shift-JIS.
    { printf '@echo off\r\n%s' "$(printf 'Z:%s' "$bin/BRELLAX.EXE" | tr / '\\')"
      printf ' %s' "$@"; printf '\r\n'; } | iconv -f UTF-8 -t CP932 > "$work/root/RUN.BAT"
    (cd "$work/root" && WINEPATH='T:\' timeout 120 "${env[@]}" "$wine" cmd /c 'R:\RUN.BAT' \
       </dev/null >"$work/out" 2>"$work/err")
    status=$?
    rm -f "$work/root/RUN.BAT"
  else
    (cd "$work/root" && WINEPATH='T:\' timeout 120 "${env[@]}" "$wine" "$bin/BRELLAX.EXE" "$@" \
       </dev/null >"$work/out" 2>"$work/err")
    status=$?
  fi
  [ $locked = yes ] && writable_again "$work/root"
  return 0
}

check_case() {  # check_case ID
  local id=$1 kind rid a b rest
  [ "$status" = skipped ] && return
  while IFS=$'\t' read -r kind rid a b rest; do
    [ "$rid" = "$id" ] || continue
    case $(kind_here "$kind") in
      status) check "$id: status" is_status "$a" ;;
      copied)
        local names=()
        [ -n "$rest" ] && IFS=$'\t' read -r -a names <<< "$rest"
        check "$id: copied to B:$a,$b" copied_exactly "$work/b/$a/$b" "${names[@]}" ;;
      bytes)
        dos_text "$b" > "$work/expected"
        check "$id: $a" same_bytes "$work/expected" "$work/root/$a" ;;
      list)
        dos_text "$a" > "$work/expected"
        tail -n +12 "$work/root/\$vadozaz.tmp" > "$work/list" 2>/dev/null
        check "$id: list" same_bytes "$work/expected" "$work/list" ;;
      updater)
        local name updater
        IFS=$'\t' read -r name updater <<< "$rest"
        check "$id: $name updated by $updater in B:$a,$b" \
          has_index_line "$work/b/$a/$b" "$name" "$updater" ;;
      says) check "$id: says $a" said "$a" ;;
      never) check "$id: never says $a" not_said "$a" ;;
    esac
  done < <(records)
}

# The index of DIR (in any case) has the line NAME TAB UPDATER TAB CHK01.
has_index_line() {  # has_index_line DIR NAME UPDATER
  local index
  index=$(ls -A "$1" 2>/dev/null | grep -ix '\$index\.txt' | head -1)
  [ -n "$index" ] && iconv -f CP932 -t UTF-8 "$1/$index" | tr -d '\r' |
    grep -qxF -- "$2"$'\t'"$3"$'\tCHK01' ||
    { echo "  no line for $2 in the index of $1"; return 1; }
}
not_said() { ! grep -F -- "$1" "$work/err" || { echo "  said it"; return 1; }; }

# TEXT (UTF-8) as a line of the standard error shows it in a file under
# the code page $acp: code page 932 on a Japanese system, else ASCII with
# each other byte of its code page 932 form written \xNN.
line_form() {
  local cp b
  cp=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932) || return 1
  if [ "$acp" = 932 ]; then printf '%s' "$cp"; return; fi
  for b in $(printf '%s' "$cp" | od -An -v -tu1); do
    if [ "$b" -ge 32 ] && [ "$b" -lt 127 ]; then
      printf "\\$(printf %03o "$b")"
    else
      printf '\\x%02X' "$b"
    fi
  done
}

# A line of the standard error holds TEXT, as this code page shows it.
said() {
  local want
  want=$(line_form "$1") || return 1
  LC_ALL=C grep -qF -- "$want" "$work/err" || { cat "$work/err"; return 1; }
}

# What the C runtime of a Windows program makes of "ソ" tells the ANSI code
# page the locale gave: 83 5C in 932, "?" in 1252.
ansi_code_page() {
  local log=$work/acp.log
  rm -f "$log"
  ECHO_ARGS_LOG="Z:$log" "$wine" "$bin/ECHOARGS.EXE" ソ </dev/null >/dev/null 2>&1
  case $(od -An -tx1 "$log" 2>/dev/null | tr -d ' \n' | tail -c 6) in
    *835c00) echo 932 ;;
    *3f00) echo 1252 ;;
    *) echo unknown ;;
  esac
}

text_model_table() {  # text_model_table LANG
  local lang=$1 acp want c id
  BRELLAX_WINE_LANG=$lang wine_env "${BRELLAX_WINE_HOME:-$work}" 2>/dev/null
  case $lang in ja_*) want=932 ;; *) want=1252 ;; esac
  acp=$want
  [ -f "$bin/ECHOARGS.EXE" ] && acp=$(ansi_code_page)
  echo "== the shared text-model table, $lang, code page $acp"
  check "$lang gives code page $want" [ "$acp" = "$want" ]
  rm -rf "$work/a" "$work/b"
  make_store
  local machine_utc=no
  [ "$(env -u TZ date -d @1772323199 +%z)" = +0000 ] && machine_utc=yes
  while IFS=$'\t' read -r -a c; do
    [ "${c[0]}" = case ] || continue
    id=${c[1]}
    if [ "${c[3]}" = - ] && [ "$machine_utc" != yes ]; then
      echo "  skipped $id: TZ unset is not UTC on this machine"
      continue
    fi
    if [ "${c[4]}" = cp932 ] && [ "$acp" != 932 ]; then
      echo "  skipped $id: a Shift-JIS batch file needs code page 932"
      continue
    fi
    run_case "$id" "${c[2]}" "${c[3]}" "${c[4]}" "${c[@]:5}"
    check_case "$id"
  done < <(records)
  text_edges "$lang"
}

# What only Windows has: the console, and arguments that arrive as UTF-16.
text_edges() {  # text_edges LANG
  local lang=$1
  rm -rf "$work/root" && mkdir -p "$work/root"
  # The usage text on a console (Wine's, on a pseudo-terminal, shows it in
  # UTF-8; it adds cursor hiding around each write) is the Japanese text
  # whatever the code page; through a pipe, the exact code page 932 bytes.
  if command -v script >/dev/null; then
    (cd "$work/root" && timeout 120 script -qec "'$wine' '$bin/BRELLAX.EXE' 2>/dev/null" \
       /dev/null </dev/null >"$work/console")
    sed 's/\x1b\[?25[lh]//g' "$work/console" | tr -d '\r' > "$work/console.txt"
    check "$lang: usage text on a console" same_bytes "$src/tests/fixtures/usage.utf8" "$work/console.txt"
  else
    echo "  skipped the console: no script(1)"
  fi
  (cd "$work/root" && timeout 120 "$wine" "$bin/BRELLAX.EXE" </dev/null >"$work/out" 2>"$work/err")
  status=$?
  dos_text usage > "$work/expected"
  check "$lang: usage text through a pipe" same_bytes "$work/expected" "$work/out"
  # An item with a character that code page 932 lacks is refused, never
  # run on a look-alike.
  (cd "$work/root" && WINEPATH='T:\' timeout 120 "$wine" "$bin/BRELLAX.EXE" 'FROM=A:表,絵文字' \
     'TO=B:図😀,X' FD=2026-03-01 </dev/null >"$work/out" 2>"$work/err")
  status=$?
  check "$lang: an item without code page 932 form: status 100" is_status 100
  check "$lang: ... said why" grep -q '^brellax: argument 2 has a character that code page 932 lacks' "$work/err"
  check "$lang: ... nothing listed" no_file "$work/root/\$vadozaz.tmp"
}
