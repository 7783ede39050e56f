#!/usr/bin/env bash
# The README's test command once more, as on a user's machine: the checkout
# in a folder only its owner (root) enters, and a VADOZAZ.EXE and a
# DOZAZED.EXE that fail loudly first on PATH. A test that depends on where
# its checkout lies or on what the machine's PATH holds fails here.
#
# The first run's build is reused: in a mount namespace of its own, the
# checkout's parent becomes an empty 0700 folder holding the checkout alone,
# at its own path, so nothing is configured anew or rebuilt; only the tests
# run again. Where that cannot be done (not root, no unshare, a checkout
# right below / or above the temporary folder), a copy of the sources in a
# 0700 folder is built and tested instead.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
parent=$(dirname "$checkout")
tmp=$(mktemp -d /tmp/brellax-user-machine.XXXXXX)  # 0700
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
for name in VADOZAZ.EXE DOZAZED.EXE; do
  cat >"$tmp/bin/$name" <<SCRIPT
#!/bin/sh
echo "$name on the machine's PATH was started (\$0): a test depends on what PATH holds" >&2
exit 99
SCRIPT
  chmod 755 "$tmp/bin/$name"
done
export PATH=$tmp/bin:$PATH
# copy_sources DIR: the checkout's sources, without its builds and history.
copy_sources() {
  tar -C "$checkout" --exclude='./build*' --exclude=./.git -cf - . |
    tar -C "$1" -xf -
}

case $tmp/ in "$parent"/*) hides_tmp=yes ;; *) hides_tmp=no ;; esac
if [ "$(id -u)" -eq 0 ] && [ "$parent" != / ] && [ $hides_tmp = no ] &&
   command -v unshare >/dev/null &&
   unshare --mount --propagation private true 2>/dev/null; then
  echo "== the README's test command again: $checkout in a 0700 folder, failing companions first on PATH"
  mkdir "$tmp/checkout"
  # $1 checkout, $2 its parent, $3 where it waits while the parent is hidden.
  unshare --mount --propagation private bash -euc '
    mount --bind "$1" "$3"
    mount -t tmpfs -o mode=0700 brellax-user-machine "$2"
    mkdir "$1"
    mount --bind "$3" "$1"
    cd "$1"
    cmake --workflow --preset test
  ' user-machine "$checkout" "$parent" "$tmp/checkout"
else
  echo "== the README's test command again: a copy in a 0700 folder, failing companions first on PATH"
  mkdir "$tmp/src"
  copy_sources "$tmp/src"
  (cd "$tmp/src" && cmake --workflow --preset test)
fi

# And as a user who is not root: the README says the tests pass as any
# user, and a test that takes root's powers for granted (a file mode 0600
# its owner can still read, a folder only root could make) fails only
# there. A copy of the sources in that user's own 0700 folder, built and
# tested by that user alone, with only what a login gives it.
# Not nobody (65534): the tests play "another user" as that one.
user_id=4242
if [ "$(id -u)" -ne 0 ]; then
  echo "== as a normal user: skipped, this runs as one already"
elif ! command -v setpriv >/dev/null; then
  echo "== as a normal user: skipped, no setpriv to become one"
else
  echo "== the README's test command as uid $user_id, in a copy of its own, failing companions first on PATH"
  home=$tmp/home
  mkdir -p "$home/src"
  copy_sources "$home/src"
  chown -R "$user_id:$user_id" "$home"
  chmod 0700 "$home"
  chmod 0711 "$tmp"
  (cd "$home/src" &&
   setpriv --reuid "$user_id" --regid "$user_id" --clear-groups \
     env -i HOME="$home" PATH="$tmp/bin:/usr/local/bin:/usr/bin:/bin" \
     LANG=C.UTF-8 \
     cmake --workflow --preset test)
fi
