#!/usr/bin/env bash
# Makes the Windows ZIP with CPack from the 64-bit build folder (which
# takes the 32-bit build named by BRELLAX_WIN32_BUILD_DIR) and checks that
# it holds exactly the programs of both builds and the notes.
#
#   scripts/check-zip.sh BUILD_DIR        (build-windows)
set -euo pipefail
build=$(cd "${1:?usage: check-zip.sh BUILD_DIR}" && pwd)
name=brellax-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")-windows
rm -f "$build/$name.zip"
(cd "$build" && cpack -G ZIP >/dev/null)
want=$(LC_ALL=C sort <<EOF2
$name/COPIER.md
$name/LICENSE
$name/LISTER.md
$name/README.md
$name/exit-statuses.txt
$name/faults.md
$name/windows.md
$name/x64/BRELLAX.EXE
$name/x64/DOZAZED.EXE
$name/x64/VADOZAZ.EXE
$name/x86/BRELLAX.EXE
$name/x86/DOZAZED.EXE
$name/x86/VADOZAZ.EXE
EOF2
)
got=$(unzip -Z1 "$build/$name.zip" | grep -v '/$' | LC_ALL=C sort)
if [ "$got" != "$want" ]; then
  echo "check-zip: $name.zip holds (< found, > wanted):"
  diff <(echo "$got") <(echo "$want") | grep '^[<>]' || true
  exit 1
fi
# Each folder has the programs of its own build.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unzip -q "$build/$name.zip" -d "$tmp"
for exe in "$tmp/$name"/x64/*.EXE; do
  file "$exe" | grep -q 'PE32+ executable.*x86-64' || { file "$exe"; exit 1; }
done
for exe in "$tmp/$name"/x86/*.EXE; do
  file "$exe" | grep -q 'PE32 executable.*Intel 80386' || { file "$exe"; exit 1; }
done
echo "check-zip: $name.zip holds both builds and the notes"
