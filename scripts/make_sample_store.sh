#!/usr/bin/env bash
# Makes a small drawing store in DIR (the working directory of a run):
# drive a: is the source, drive b: the empty destination.
#   a:/GRP1/USER01  30 drawings updated in March 2026 (two batches) and one
#                   from 2025
#   a:/GRP1/USER02  a name with inner spaces, one drawing last updated by
#                   GUEST (left out with USER=GUEST), one after the range
#   a:/GRP2/KATO    drawings on both ends of the range and one day outside
# Each user directory has the index $INDEX.TXT: name TAB updater TAB second
# id, one line per drawing, CR LF line ends.
#
# DIR is made anew. One that exists is emptied only when this script made
# it (it holds the marker file .brellax-sample-store) or it is empty: any
# other folder is left alone, and the script fails.
set -euo pipefail
dir=${1:?usage: make_sample_store.sh DIR}
marker=.brellax-sample-store
if [ -e "$dir" ] || [ -L "$dir" ]; then
  if [ -d "$dir" ] && [ ! -L "$dir" ] && [ -z "$(ls -A "$dir")" ]; then
    :
  elif [ -d "$dir" ] && [ ! -L "$dir" ] && [ -f "$dir/$marker" ] &&
       [ ! -L "$dir/$marker" ]; then
    rm -rf "$dir"
  else
    echo "make_sample_store.sh: $dir exists and is no sample store made here: left alone" >&2
    exit 1
  fi
fi
mkdir -p "$dir/a:" "$dir/b:"
printf 'A sample drawing store made by make_sample_store.sh; run it again to make it anew.\n' \
  > "$dir/$marker"
cd "$dir/a:"

drawing() {  # drawing GROUP USER NAME DATE UPDATER
  mkdir -p "$1/$2"
  printf 'drawing %s of %s/%s\n' "$3" "$1" "$2" > "$1/$2/$3"
  touch -d "$4 10:00" "$1/$2/$3"
  printf '%s\t%s\t%s\r\n' "$3" "$5" "CHK01" >> "$1/$2/\$INDEX.TXT"
}

for i in $(seq -w 1 30); do
  drawing GRP1 USER01 "P1-00$i" 2026-03-10 USER01
done
drawing GRP1 USER01 OLD-0001 2025-11-20 USER01
drawing GRP1 USER02 "GEAR BOX A1" 2026-04-01 USER02
drawing GRP1 USER02 SHAFT-22 2026-05-15 GUEST
drawing GRP1 USER02 PLATE-7 2026-07-01 USER02
drawing GRP2 KATO FRAME-01 2026-01-01 KATO
drawing GRP2 KATO FRAME-02 2026-06-30 KATO
drawing GRP2 KATO FRAME-03 2025-12-31 KATO
