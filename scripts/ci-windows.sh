#!/usr/bin/env bash
# CI for the Windows builds: cross-compiles BRELLAX.EXE and the stand-in
# companions with MinGW-w64, 64-bit and 32-bit (Windows XP SP3 and later),
# runs the unit tests and the end-to-end suite of each under Wine (the
# 32-bit build under Debian's 32-bit wine32), holds the 32-bit imports to
# what XP has, and checks the contents of the ZIP of both. Installs what is
# missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
# wine32 is an i386 package: the architecture must be known to dpkg before
# bootstrap's apt-get update.
if ! dpkg -s wine32:i386 >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ] &&
   ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
# locales: the Japanese locale's sources, for a code page 932 Wine.
scripts/bootstrap g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 wine32:i386 \
  googletest locales unzip file
cmake --workflow --preset windows
tests/wine/run_e2e.sh build-windows/driver
cmake --workflow --preset windows32
tests/wine/run_e2e.sh build-windows32/driver
scripts/check-imports.sh build-windows32/driver
scripts/check-zip.sh build-windows
