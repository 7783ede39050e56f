#!/usr/bin/env bash
# CI for the Debian packages: the release build with Debian's hardening
# flags, packaged by CPack (brellax, brellax-standins), unpacked with
# dpkg -x into a fresh folder, and then only the unpacked files are used:
# the manual pages, brellax --help and --version, the demo backup and the
# README's examples. lintian checks both packages where it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
scripts/bootstrap dpkg-dev man-db groff-base lintian file
build=$src/build-release

# Debian's own flags, as a package build would take them.
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now"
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
  # Both packages clean of errors and warnings.
  check "lintian" lintian --fail-on error,warning "${debs[@]}"
fi

[ "$failed" -eq 0 ] && echo "packages: all checks passed"
exit "$failed"
