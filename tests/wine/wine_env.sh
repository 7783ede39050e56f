# Sourced by the Wine scripts: how Wine is run for this project's tests.
#   wine_env HOME      sets wine, wineserver and the environment; HOME keeps
#                      a generated locale between runs
#   wine_prefix        makes $WINEPREFIX (a new one takes a few seconds)

wine_env() {
  local home=$1
  wine=${BRELLAX_WINE:-/usr/lib/wine/wine64}
  [ -x "$wine" ] || wine=$(command -v wine64 || command -v wine || echo "$wine")
  wineserver=${wine%/*}/wineserver
  [ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo wineserver)
  export WINEDEBUG=-all
  # No debugger on a crash (the tests crash a child on purpose), and no
  # offer to install Mono or Gecko.
  export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"

  # A Japanese system: ANSI code page 932, so that the byte-string Win32
  # calls and the C runtime take a Shift-JIS trail byte 0x5C as part of its
  # character, not as a backslash. Wine takes the code page from the
  # locale, made here from the system's sources when it is not installed.
  local lang=${BRELLAX_WINE_LANG:-ja_JP.UTF-8}
  if LANG=$lang LC_ALL=$lang locale 2>&1 | grep -q 'Cannot set'; then
    if [ -d "$home/locale/$lang" ] ||
       { mkdir -p "$home/locale" &&
         localedef -i "${lang%%.*}" -f UTF-8 "$home/locale/$lang" >/dev/null 2>&1; }; then
      export LOCPATH="$home/locale"
    else
      echo "wine_env: no $lang locale (Debian: apt-get install locales)" >&2
      lang=C.UTF-8
    fi
  fi
  # (The shell itself may not find the generated locale: no warning.)
  { export LANG=$lang LC_ALL=$lang; } 2>/dev/null
}

wine_prefix() {
  rm -rf "$WINEPREFIX"
  "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
  "$wineserver" -w 9>&-
  [ -d "$WINEPREFIX/dosdevices" ] || { echo "wine_prefix: no prefix made" >&2; return 1; }
}
