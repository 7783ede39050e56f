#!/usr/bin/env bash
# CI for the Debian packages: the release build as anyone gets it (no
# flags passed in: its hardening is the build's own), packaged by CPack
# (brellax, brellax-standins), unpacked with dpkg -x into a fresh folder,
# and then only the unpacked files are used: the programs' hardening, the
# manual pages, the installed notes and their links, brellax --help and
# --version, the demo backup and the README's examples. lintian checks
# both packages, pedantic tags included, where it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
scripts/bootstrap dpkg-dev man-db groff-base lintian file binutils
build=$src/build-release

# No CXXFLAGS or LDFLAGS of the environment: a stale cache would keep them.
unset CXXFLAGS CPPFLAGS LDFLAGS
rm -f "$build/CMakeCache.txt"
cmake --preset release >/dev/null
cmake --build "$build"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)

root=$(mktemp -d /tmp/brellax-package.XXXXXX)
trap 'rm -rf "$root"' EXIT
failed=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=1; fi
}

debs=("$build"/brellax_*.deb "$build"/brellax-standins_*.deb)
for deb in "${debs[@]}"; do
  check "package $(basename "$deb")" test -f "$deb"
  dpkg -x "$deb" "$root/fs"
done
check "the utility's package holds no stand-in" \
  bash -c "! dpkg-deb -c '${debs[0]}' | grep -q EXE"

bin=$root/fs/usr/bin
man=$root/fs/usr/share/man
examples=$root/fs/usr/share/doc/brellax-standins/examples

# Hardened as Debian's own flags would make them: a position-independent
# program, relocations read-only and bound at start, stack guards and
# checked buffer calls.
hardened() {  # hardened PROGRAM (read whole: grep -q would cut a pipe short)
  local header segments dynamic symbols
  header=$(readelf -h "$1") segments=$(readelf -lW "$1")
  dynamic=$(readelf -dW "$1") symbols=$(nm -D "$1")
  grep -q 'Type: *DYN' <<<"$header" && grep -q GNU_RELRO <<<"$segments" &&
    grep -q BIND_NOW <<<"$dynamic" && grep -q ' __stack_chk_fail' <<<"$symbols" &&
    grep -q ' __[a-z]*printf_chk' <<<"$symbols"
}
for program in brellax VADOZAZ.EXE DOZAZED.EXE; do
  check "$program hardened" hardened "$bin/$program"
done

# The installed notes stand on their own: every link between them leads to
# an installed file.
links_lead_somewhere() {
  local bad=0 md target
  for md in "$root"/fs/usr/share/doc/brellax*/*.md; do
    while read -r target; do
      [ -e "$(dirname "$md")/$target" ] || { echo "$md: $target"; bad=1; }
    done < <(grep -o '](\([^)]*\))' "$md" | sed 's/^](//; s/)$//; s/#.*//' |
             grep -v '^[a-z]*:' | sed '/^$/d')
  done
  return "$bad"
}
check "installed notes: every link leads to an installed file" links_lead_somewhere
check "the licence is named" grep -q '^License: Expat' "$root/fs/usr/share/doc/brellax/copyright"

# Manual pages: formatted without a warning, and found by man.
for page in brellax VADOZAZ.EXE DOZAZED.EXE; do
  check "man $page, no warnings" bash -c \
    "out=\$(MANWIDTH=80 man --warnings -l '$man/man1/$page.1.gz' 2>&1 >/dev/null); [ -z \"\$out\" ] || { echo \"\$out\"; false; }"
done
check "man brellax finds the installed page" \
  bash -c "MANPATH='$man' MANWIDTH=80 man brellax | grep -q 'EXIT STATUS'"

check "brellax --help" bash -c "'$bin/brellax' --help | grep -q '^Usage: brellax'"
check "brellax --version" bash -c "'$bin/brellax' --version | grep -q '^brellax 2.10, build '"

# The demo backup from the installed files: 33 of the sample store's 37
# drawings are selected, and all must arrive.
check "demo backup" bash -c "'$examples/demo.sh' '$bin' '$root/demo' >'$root/demo.out'"
check "demo copied 33 drawings" bash -c \
  "[ \$(cd '$root/demo/b:' && find . -type f ! -name '\$*' | wc -l) -eq 33 ]"

check "README examples" tests/readme_examples.sh "$bin" "$examples/make_sample_store.sh"

if command -v lintian >/dev/null; then
  # Both packages clean of errors, warnings and pedantic tags.
  check "lintian --pedantic" lintian --pedantic --fail-on error,warning,pedantic "${debs[@]}"
fi

[ "$failed" -eq 0 ] && echo "packages: all checks passed"
exit "$failed"
