#!/usr/bin/env bash
# CI for the Windows build: cross-compiles BRELLAX.EXE and the stand-in
# companions with MinGW-w64, then runs the unit tests and the end-to-end
# suite on those executables under Wine. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
# locales: the Japanese locale's sources, for a code page 932 Wine.
scripts/bootstrap g++-mingw-w64-x86-64 wine64 googletest locales
cmake --workflow --preset windows
tests/wine/run_e2e.sh build-windows/driver
