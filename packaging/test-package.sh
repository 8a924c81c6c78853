#!/usr/bin/env bash
# The Debian package as a clean machine would get it: built from the build folder,
# unpacked into a temporary root with dpkg-deb -x, and brevane-cli run from there.
#   test-package.sh CPACK CPACK_CONFIG ICON_SIZE...
set -euo pipefail
CPACK="$1"
CONFIG="$2"
shift 2
SIZES=("$@")
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

if ! "$CPACK" --config "$CONFIG" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1; then
  cat "$WORK/cpack.log" >&2
  fail "cpack could not build the package"
fi
debs=("$WORK"/out/brevane_*.deb)
[ -f "${debs[0]}" ] || fail "no brevane_*.deb was made"
DEB="${debs[0]}"
echo "built $(basename "$DEB")"

# The run-time libraries, as Debian 12 names them.
DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
echo "Depends: $DEPENDS"
# Whether Depends names package $1 (with or without a version).
names() {
  local item
  IFS=',' read -ra items <<<"$DEPENDS"
  for item in "${items[@]}"; do
    item="${item# }"
    [ "${item%% *}" = "$1" ] && return 0
  done
  return 1
}
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libsodium23 libsqlite3-0; do
  names "$p" || fail "Depends does not name $p"
done
if grep -Eq -- "-dev( |,|$)" <<<"$DEPENDS"; then
  fail "Depends names a development package"
fi

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
for f in usr/bin/brevane usr/bin/brevane-cli usr/share/applications/brevane.desktop \
  usr/share/man/man1/brevane.1.gz usr/share/man/man1/brevane-cli.1.gz \
  usr/share/doc/brevane/copyright usr/share/doc/brevane/changelog.gz; do
  [ -f "$ROOT/$f" ] || fail "the package has no /$f"
done
for program in brevane brevane-cli; do
  if ldd "$ROOT/usr/bin/$program" | grep -q "not found"; then
    ldd "$ROOT/usr/bin/$program" >&2
    fail "$program needs a library that is not installed"
  fi
  if readelf -d "$ROOT/usr/bin/$program" | grep -Eq "R(UN)?PATH"; then
    fail "$program carries a library search path of its own"
  fi
  # Every library the program loads comes from a package that Depends names.
  for lib in $(readelf -d "$ROOT/usr/bin/$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    # "name => path", or the path alone for the dynamic loader.
    path="$(ldd "$ROOT/usr/bin/$program" |
      awk -v l="$lib" '$1 == l { print $3; exit } $1 ~ ("/" l "$") { print $1; exit }')"
    path="${path#/usr}"
    owner="$({ dpkg -S "/usr$path" || dpkg -S "$path"; } 2>/dev/null | head -n1 | cut -d: -f1)"
    [ -n "$owner" ] || fail "no Debian package holds $lib"
    names "$owner" || fail "$program loads $lib of $owner, which Depends does not name"
  done
done

# Desktop entry and icons.
DESKTOP="$ROOT/usr/share/applications/brevane.desktop"
for line in "Name=Brevane Support System" "Exec=brevane" "Icon=brevane" "Terminal=false" \
  "Type=Application"; do
  grep -qxF "$line" "$DESKTOP" || fail "the desktop entry lacks \"$line\""
done
grep -Eq "^Categories=.*(Office|Education);" "$DESKTOP" || fail "the desktop entry has no category"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$DESKTOP" || fail "the desktop entry is not valid"
fi
for size in "${SIZES[@]}"; do
  icon="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/brevane.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # PNG width and height: big-endian numbers at bytes 16 and 20.
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
  if [ "$w" != "$size" ] || [ "$h" != "$size" ]; then
    fail "the ${size}x${size} icon is ${w}x${h}"
  fi
done

# The command-line tool from the unpacked root, in a home of its own.
export HOME="$WORK/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME
CLI="$ROOT/usr/bin/brevane-cli"
"$CLI" --help >"$WORK/help.txt" || fail "brevane-cli --help failed"
grep -q "^Usage: brevane-cli" "$WORK/help.txt" || fail "brevane-cli --help printed no usage"
[ "$("$CLI" init --db "$WORK/x.db")" = "$WORK/x.db" ] || fail "init printed the wrong path"
[ -s "$WORK/x.db" ] || fail "init made no database"
"$CLI" demo --soldiers 20 --seed 1 --db "$WORK/x.db" >/dev/null || fail "demo failed"
[ "$("$CLI" list --db "$WORK/x.db" | wc -l)" = 21 ] || fail "list does not show the 20 soldiers"

# Both programs answer --version and --help without a window (and so without a display).
for program in brevane brevane-cli; do
  version="$(env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/usr/bin/$program" --version)" ||
    fail "$program --version failed"
  [ "$version" = "$program (Brevane Support System) $(dpkg-deb -f "$DEB" Version)" ] ||
    fail "$program --version printed \"$version\""
done
env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/usr/bin/brevane" --help | grep -q "^Usage: brevane" ||
  fail "brevane --help printed no usage"

# The manual page carries every command of the help text.
zcat "$ROOT/usr/share/man/man1/brevane-cli.1.gz" >"$WORK/brevane-cli.1"
while read -r command; do
  grep -qF "\\fB$command\\fR" "$WORK/brevane-cli.1" || fail "the manual page lacks $command"
done < <(sed -n 's/^  \([a-z][a-z-]*\).*/\1/p' "$WORK/help.txt")

for page in brevane brevane-cli; do
  zcat "$ROOT/usr/share/man/man1/$page.1.gz" >"$WORK/$page.1"
  grep -q "^\.TH ${page^^} 1" "$WORK/$page.1" || fail "the manual page of $page has no title"
  if command -v man >/dev/null; then
    MANWIDTH=80 man --warnings -l "$WORK/$page.1" >/dev/null 2>"$WORK/man.err" || true
    [ ! -s "$WORK/man.err" ] || { cat "$WORK/man.err" >&2; fail "the manual page of $page has faults"; }
  fi
done

# Debian's own check of the package: no errors (warnings and notes are reported).
if command -v lintian >/dev/null; then
  if ! lintian --fail-on error --tag-display-limit 0 "$DEB" >"$WORK/lintian.txt" 2>&1; then
    cat "$WORK/lintian.txt" >&2
    fail "lintian finds errors in the package"
  fi
  grep -E "^[EWI]: " "$WORK/lintian.txt" || true
else
  echo "lintian is not installed: the package was not checked by it (scripts/deps installs it)"
fi
echo "package test passed"
