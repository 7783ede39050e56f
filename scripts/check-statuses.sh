#!/usr/bin/env bash
# Holds the README, the companions' notes and the manual pages to the one
# table of exit statuses, docs/exit-statuses.txt: each document lists
# exactly the statuses of its program, and the text of each status says
# every phrase of its row. Prints each disagreement; status 1 when any.
set -euo pipefail
cd "$(dirname "$0")/.."
table=docs/exit-statuses.txt

# STATUS TAB TEXT per status of a Markdown table below the heading.
markdown_statuses() {  # FILE HEADING
  awk -v heading="$2" '
    $0 == heading { inside = 1; next }
    inside && /^#/ { exit }
    inside && /^\|/ && !/^\| *status *\|/ && !/^\|[-| ]*$/ {
      line = $0
      sub(/^\| */, "", line)
      cut = index(line, "|")
      status = substr(line, 1, cut - 1)
      text = substr(line, cut + 1)
      gsub(/[ `]/, "", status)
      gsub(/`/, "", text)
      print status "\t" text
    }' "$1"
}

# The same of the EXIT STATUS section of a manual page: ".TP", the status
# in bold, its text up to the next paragraph.
man_statuses() {  # FILE
  awk '
    function plain(s) {
      gsub(/\\f[BIRP]/, "", s); gsub(/\\-/, "-", s); gsub(/\\e/, "\\", s)
      gsub(/\\\(aq/, "\047", s); gsub(/\\&/, "", s); gsub(/"/, "", s)
      sub(/^\.(B|BR|I|IR|RB|BI|IB) /, "", s)
      return s
    }
    function flush() { if (status != "") print status "\t" text; status = "" }
    /^\.SH / { if (inside) { flush(); exit } }
    /^\.SH EXIT STATUS/ { inside = 1; next }
    !inside { next }
    /^\.TP/ { flush(); want = 1; next }
    /^\.(PP|P|LP)$/ { flush(); next }
    want { s = plain($0); gsub(/ /, "", s); status = s; text = ""; want = 0; next }
    status != "" { text = text " " plain($0) }
    END { flush() }' "$1"
}

failed=0
say() { echo "$1"; failed=1; }

check() {  # PROGRAM DOCUMENT (statuses on standard input)
  local program=$1 doc=$2 found status phrases phrase text
  found=$(cat)
  local want got
  want=$(awk -F'\t' -v p="$program" '$1 == p { print $2 }' "$table" | sort)
  got=$(printf '%s\n' "$found" | cut -f1 | sed '/^$/d' | sort)
  [ "$want" = "$got" ] ||
    say "$doc: statuses of $program are $(echo $got), not $(echo $want)"
  while IFS=$'\t' read -r _ status phrases; do
    text=$(printf '%s\n' "$found" | awk -F'\t' -v s="$status" '$1 == s { print $2 }')
    [ -n "$text" ] || continue
    IFS=';' read -ra list <<<"$phrases"
    for phrase in "${list[@]}"; do
      phrase=${phrase# }
      grep -qiF -- "$phrase" <<<"$text" ||
        say "$doc: status $status of $program does not say \"$phrase\""
    done
  done < <(awk -F'\t' -v p="$program" '$1 == p' "$table")
}

check brellax README.md < <(markdown_statuses README.md '### Exit statuses')
check brellax docs/brellax.1 < <(man_statuses docs/brellax.1)
check VADOZAZ.EXE companions/LISTER.md \
  < <(markdown_statuses companions/LISTER.md '## Exit status')
check VADOZAZ.EXE docs/VADOZAZ.EXE.1 < <(man_statuses docs/VADOZAZ.EXE.1)
check DOZAZED.EXE companions/COPIER.md \
  < <(markdown_statuses companions/COPIER.md '## Exit status')
check DOZAZED.EXE docs/DOZAZED.EXE.1 < <(man_statuses docs/DOZAZED.EXE.1)

[ "$failed" -eq 0 ] && echo "exit statuses: every document agrees with $table"
exit "$failed"
