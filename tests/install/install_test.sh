#!/usr/bin/env bash
# "cmake --install" into a temporary DESTDIR: the programs, the manual pages, the help file and
# the documents land where a Linux system expects them, the programs start from there, and
# nothing for developers only is installed.
# Arguments: cmake, the build and source directories, the full bin, man, data and doc directories.
set -uo pipefail
cmake=$1 build=$2 source=$3 bindir=$4 mandir=$5 datadir=$6 docdir=$7
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if ! DESTDIR=$dest "$cmake" --install "$build" >"$dest.log" 2>&1; then
  cat "$dest.log"; rm -f "$dest.log"
  echo "FAIL: cmake --install"; exit 1
fi
rm -f "$dest.log"

for f in "$bindir"/{larkadmin,larkpost,isamtool} "$mandir"/man1/{larkadmin,larkpost,isamtool}.1 \
         "$datadir/larkpost/larkpost.hlp" "$docdir/README.md" "$datadir"/applications/{larkadmin,larkpost}.desktop \
         "$datadir/icons/hicolor/scalable/apps/larkpost.svg"; do
  [ -f "$dest$f" ] || fail "not installed: $f"
done
for p in larkadmin larkpost isamtool; do
  [ -x "$dest$bindir/$p" ] || { fail "not executable: $bindir/$p"; continue; }
  out=$("$dest$bindir/$p" --version 2>&1) || fail "$p --version exits with $?"
  case "$out" in "$p "*) ;; *) fail "$p --version printed: $out" ;; esac
done
# man finds the installed pages by name, as it will under the real prefix.
if command -v man >/dev/null; then
  for p in larkadmin larkpost isamtool; do
    [ "$(man -M "$dest$mandir" -w "$p" 2>/dev/null)" = "$dest$mandir/man1/$p.1" ] ||
      fail "man does not find $p(1) in $mandir"
  done
fi
# The menu entries start the installed programs in a window, with the installed icon.
for p in larkadmin larkpost; do
  grep -qx "Exec=$p --window" "$dest$datadir/applications/$p.desktop" 2>/dev/null ||
    fail "$p.desktop does not start $p --window"
  grep -qx "Icon=larkpost" "$dest$datadir/applications/$p.desktop" 2>/dev/null ||
    fail "$p.desktop does not name the icon larkpost"
done
[ -e "$dest$bindir/platform-demo" ] && fail "platform-demo is installed"
cmp -s "$source/resources/larkpost.hlp" "$dest$datadir/larkpost/larkpost.hlp" ||
  fail "the installed help file differs from resources/larkpost.hlp"

# Every installed file is one of ours and lies under bin, share/man, share/larkpost, share/doc,
# share/applications or the icon theme.
while IFS= read -r f; do
  case "${f#"$dest"}" in
    "$bindir"/* | "$mandir"/man1/*.1 | "$datadir"/larkpost/* | "$docdir"/* | "$datadir"/applications/*.desktop | \
      "$datadir"/icons/hicolor/scalable/apps/larkpost.svg) ;;
    *) fail "installed outside the expected places: ${f#"$dest"}" ;;
  esac
done < <(find "$dest" -type f)

[ $failed = 0 ] && echo "installed and started from $dest$bindir"
exit $failed
