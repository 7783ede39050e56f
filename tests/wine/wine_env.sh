# Sourced by the Wine scripts: how Wine is run for this project's tests.
#   wine_env HOME      sets wine, wineserver and the environment; HOME keeps
#                      a generated locale between runs
#   wine_prefix        makes $WINEPREFIX (a new one takes a few seconds)

# Whether the locale loads (with LOCPATH=$2 when it is not empty).
locale_loads() {
  local out
  out=$(LOCPATH=${2:-} LANG=$1 LC_ALL=$1 locale charmap 2>&1) || return 1
  ! printf '%s' "$out" | grep -q 'Cannot set' && [ "$out" = UTF-8 ]
}

make_locale() {
  local home=$1 lang=$2 temp
  mkdir -p "$home/locale" || return 1
  temp=$home/locale/.new-$$
  rm -rf "$temp" "$home/locale/$lang"
  localedef -i "${lang%%.*}" -f UTF-8 "$temp" >/dev/null 2>&1
  [ -f "$temp/LC_CTYPE" ] && mv "$temp" "$home/locale/$lang" &&
    locale_loads "$lang" "$home/locale"
}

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
  if ! locale_loads "$lang" ""; then
    # Made aside and moved into place, and checked before use: a locale that
    # does not load leaves Wine without a charset for non-ASCII file names.
    if locale_loads "$lang" "$home/locale" || make_locale "$home" "$lang"; then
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
  local try
  for try in 1 2 3; do
    rm -rf "$WINEPREFIX"
    "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
    "$wineserver" -w 9>&-
    # A prefix made on a loaded machine can come out without its settings;
    # a Japanese locale must have given it code page 932, an English one
    # 1252.
    local acp=
    case $LANG in ja_*) acp=932 ;; en_*) acp=1252 ;; esac
    if [ -d "$WINEPREFIX/dosdevices" ] &&
       { [ -z "$acp" ] ||
         grep -q "\"ACP\"=\"$acp\"" "$WINEPREFIX/system.reg" 2>/dev/null; }; then
      return 0
    fi
  done
  echo "wine_prefix: no usable prefix made" >&2
  return 1
}
