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

. "$(dirname "$0")/wine_env.sh"
export WINEPREFIX="$home/prefix"
export BRELLAX_TEST_DRIVE=R

exec 9>"$home/lock"
flock 9

wine_env "$home"

if [ ! -f "$WINEPREFIX/.brellax-ready" ]; then
  wine_prefix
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
# A test program always writes its first line at once; a run that wrote
# nothing at all and failed never started (seen now and then when the
# server was going away as the program came): that one is tried again.
for try in 1 2 3; do
  status=0
  "$wine" "$@" </dev/null >"$out.1" 2>"$out.2" 9>&- || status=$?
  [ "$status" -ne 0 ] && [ ! -s "$out.1" ] || break
  echo "wine_run.sh: $1 did not start (status $status), try $((try + 1))" >&2
  cat "$out.2" >&2
  "$wineserver" -p15 </dev/null >/dev/null 2>&1 9>&- || true
done
cat "$out.1"
cat "$out.2" >&2
exit "$status"
