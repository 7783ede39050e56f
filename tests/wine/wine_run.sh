#!/usr/bin/env bash
# Runs a Windows test program under Wine (CTest's emulator for the Windows
# build):  wine_run.sh HOME PROGRAM.EXE [ARGS...]   or   wine_run.sh HOME --init
#
# HOME holds a Wine prefix of its own, made on first use, and the scratch
# drive R: (HOME/root) that each test's working directory is the root of,
# since "\$vadozaz.tmp" is the root of the current drive. Every other drive
# letter X: but C: and Z: is mapped to HOME/root/drive-x, which exists once
# a test makes it (make_dir("x:")). The drives are shared by the prefix, so
# test processes run one at a time (a lock), whatever ctest -j says.
set -euo pipefail
home=${1:?usage: wine_run.sh HOME PROGRAM [ARGS...]}
shift
mkdir -p "$home"
home=$(cd "$home" && pwd)

export WINEPREFIX="$home/prefix"
export WINEDEBUG=-all
# No debugger on a crash (the tests crash a child on purpose), and no
# offer to install Mono or Gecko.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
export BRELLAX_TEST_DRIVE=R
wine=${BRELLAX_WINE:-/usr/lib/wine/wine64}
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine || echo "$wine")
wineserver=${wine%/*}/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

exec 9>"$home/lock"
flock 9

# A Japanese system: ANSI code page 932, so that the byte-string Win32
# calls take a Shift-JIS trail byte 0x5C as part of its character, not as a
# backslash. Wine takes the code page from the locale; the locale is made
# here from the system's sources when it is not installed.
if [ -z "${BRELLAX_WINE_LANG+x}" ]; then
  BRELLAX_WINE_LANG=ja_JP.UTF-8
  if ! LANG=$BRELLAX_WINE_LANG locale 2>&1 | grep -q 'Cannot set'; then :
  elif [ -d "$home/locale/$BRELLAX_WINE_LANG" ] ||
       { mkdir -p "$home/locale" && localedef -i ja_JP -f UTF-8 "$home/locale/$BRELLAX_WINE_LANG" >/dev/null 2>&1; }; then
    export LOCPATH="$home/locale"
  else
    echo "wine_run.sh: no ja_JP.UTF-8 locale (Debian: apt-get install locales)" >&2
    BRELLAX_WINE_LANG=C.UTF-8
  fi
fi
export LANG=$BRELLAX_WINE_LANG LC_ALL=$BRELLAX_WINE_LANG

if [ ! -f "$WINEPREFIX/.brellax-ready" ]; then
  rm -rf "$WINEPREFIX"
  "$wine" wineboot --init 9>&- >/dev/null 2>&1 || true
  "$wineserver" -w 9>&-
  mkdir -p "$home/root"
  ln -sfn "$home/root" "$WINEPREFIX/dosdevices/r:"
  for l in a b d e f g h i j k l m n o p q s t u v w x y; do
    ln -sfn "$home/root/drive-$l" "$WINEPREFIX/dosdevices/$l:"
  done
  touch "$WINEPREFIX/.brellax-ready"
fi
[ "${1:-}" = --init ] && exit 0

rm -rf "$home/root"
mkdir -p "$home/root"
# One wine server (and its service processes) for a whole test run. Those
# outlive the program and would hold our caller's output pipe open, so
# that ctest waited for them after every test: the program writes to files,
# shown once it has ended. The lock is ours, not the server's.
"$wineserver" -p15 </dev/null >/dev/null 2>&1 9>&- || true
out="$home/out.$$"
trap 'rm -f "$out.1" "$out.2"' EXIT
status=0
"$wine" "$@" </dev/null >"$out.1" 2>"$out.2" 9>&- || status=$?
cat "$out.1"
cat "$out.2" >&2
exit "$status"
