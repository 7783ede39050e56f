#!/usr/bin/env bash
# A real backup on the sample store: the stand-in lister and copier found on
# PATH, the drawings of the first half of 2026 copied from every group and
# user of drive A: to the same group and user on drive B:.
set -euo pipefail
bin=${1:?usage: demo.sh BIN_DIR WORK_DIR}
work=${2:?usage: demo.sh BIN_DIR WORK_DIR}
here=$(cd "$(dirname "$0")" && pwd)
# Both may be relative to where the script was started; the run is in WORK_DIR.
bin=$(cd "$bin" && pwd)
if [ ! -x "$bin/brellax" ]; then
  echo "demo.sh: $bin holds no brellax (BIN_DIR is the folder of brellax, VADOZAZ.EXE and DOZAZED.EXE)" >&2
  exit 1
fi
"$here/make_sample_store.sh" "$work"
cd "$work"
work=$PWD
sjis() { iconv -f CP932 -t UTF-8; }

echo '$ brellax FROM=A:*,* TO=B:BACK,USER01 BY=GUD FD=2026-01-01 TD=2026-06-30 USER=GUEST MSG=REPORT.TXT'
set +e
PATH="$bin:$PATH" "$bin/brellax" 'FROM=A:*,*' TO=B:BACK,USER01 BY=GUD \
  FD=2026-01-01 TD=2026-06-30 USER=GUEST MSG=REPORT.TXT | sjis
status=${PIPESTATUS[0]}
set -e
echo "exit status: $status"
echo
echo "--- copied to drive B: ($work/b:)"
(cd 'b:' && find . -type f ! -name '$*' | sort | sed 's|^\./||')
echo
echo "--- run report (REPORT.TXT, Shift-JIS shown as UTF-8)"
sjis < REPORT.TXT | tr -d '\r'
exit "$status"
