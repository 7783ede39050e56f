#!/usr/bin/env bash
# Holds the 32-bit Windows build to what Windows XP SP3 can load: the
# imports of BRELLAX.EXE, VADOZAZ.EXE and DOZAZED.EXE (from objdump -p)
# must be exactly the list in docs/windows.md, and every one must be in
# tests/windows/xp_exports.txt. A change to the imports (a new Win32 call,
# or one that MinGW's libstdc++ or winpthreads pulls in) fails here until
# it is checked against XP and both lists are updated.
#
#   scripts/check-imports.sh BIN_DIR            check
#   scripts/check-imports.sh BIN_DIR --list     print the imports
#   scripts/check-imports.sh BIN_DIR --update   write them into docs/windows.md,
#                                               then check them against XP
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/.." && pwd)
bin=${1:?usage: check-imports.sh BIN_DIR [--list]}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

imports() {
  local exe
  for exe in BRELLAX.EXE VADOZAZ.EXE DOZAZED.EXE; do
    [ -f "$bin/$exe" ] || { echo "check-imports: no $bin/$exe" >&2; return 2; }
    "$objdump" -p "$bin/$exe" | awk '
      /^\tDLL Name: / { dll = toupper($3); next }
      /^\tvma:/ { next }
      dll != "" && /^\t[0-9a-f]+\t/ { print dll, $NF; next }
      /^$/ { dll = "" }'
  done | LC_ALL=C sort -u
}

if [ "${2:-}" = --list ]; then imports; exit; fi
if [ "${2:-}" = --update ]; then
  list=$(imports)
  doc=$src/docs/windows.md
  awk -v list="$list" '
    /^<!-- imports begin -->$/ { print; print "```"; print list; print "```"; skip = 1; next }
    /^<!-- imports end -->$/ { skip = 0 }
    !skip' "$doc" > "$doc.new" && mv "$doc.new" "$doc"
fi

got=$(imports)
[ -n "$got" ] || { echo "check-imports: no imports read" >&2; exit 2; }
listed=$(sed -n '/^<!-- imports begin -->$/,/^<!-- imports end -->$/p' \
           "$src/docs/windows.md" | { grep -E "^[A-Z0-9_]+\.DLL " || true; } | LC_ALL=C sort -u)
status=0
if [ "$got" != "$listed" ]; then
  echo "check-imports: the imports differ from docs/windows.md (< built, > listed):"
  diff <(echo "$got") <(echo "$listed") | grep '^[<>]' || true
  status=1
fi
xp=$(grep -v '^#' "$src/tests/windows/xp_exports.txt" | LC_ALL=C sort -u)
missing=$(LC_ALL=C comm -23 <(echo "$got") <(echo "$xp"))
if [ -n "$missing" ]; then
  echo "check-imports: not known to be on Windows XP SP3 (tests/windows/xp_exports.txt):"
  echo "$missing"
  status=1
fi
[ "$status" -eq 0 ] && echo "check-imports: $(echo "$got" | wc -l) imports, all on Windows XP SP3"
exit "$status"
