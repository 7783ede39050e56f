#!/usr/bin/env bash
# The fault sweep's copier cases again, on an ext4 with its journal. There
# the copier writes each copy of a batch out on its own descriptor and
# leaves it to the folder's flush after the renames to take them to the
# disk (on the sweep's tmpfs, one syncfs flushes them): each of its
# write-outs, flushes, renames and closes, and its looks at what the file
# system is, fails once, with the sweep's checks after each case.
#
#   scripts/ci-sweep-journal.sh [BIN_DIR]   (root: a loop mount)
#
# Without root, or where no loop device can be had, it says so and
# passes: the main sweep still covers the copier on tmpfs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "ci-sweep-journal: not root, not run (it mounts an ext4 image)"
  exit 0
fi
"$here/bootstrap" e2fsprogs || exit 2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brellax-journal.XXXXXX") || exit 2
trap 'umount "$scratch/mnt" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir "$scratch/mnt"
truncate -s 256M "$scratch/ext4.img" && mkfs.ext4 -q -F "$scratch/ext4.img" || exit 2
if ! mount -o loop "$scratch/ext4.img" "$scratch/mnt" 2>"$scratch/mount.err"; then
  echo "ci-sweep-journal: no loop mount here, not run: $(cat "$scratch/mount.err")"
  exit 0
fi
SWEEP_BASE=$scratch/mnt \
SWEEP_ONLY='DOZAZED\.EXE#[0-9]+ (sync_file_range|fsync|fdatasync|syncfs|rename|renameat|renameat2|close|fstatfs|statfs|openat) ' \
  "$here/ci-sweep.sh" "$@"
