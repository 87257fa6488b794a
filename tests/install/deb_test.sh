#!/bin/bash
# Checks the Debian package: its control fields, that it depends on the
# runtime libraries and on nothing of the build, that its program is
# stripped, that it holds the listening tour where the build made one, that
# lintian finds no error or warning in it or in the source package; then
# unpacks it into a throwaway root and plays it from there (install_test.sh).
# Usage: deb_test.sh [--tour] EARSHOT.dsc EARSHOT.deb [OTHER.deb...]
#   --tour   the build made the listening tour
set -u
tour=no
[ "$1" = --tour ] && { tour=yes; shift; }
dsc=$1 deb=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL (deb): $*" >&2
  exit 1
}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "Section is '$(field Section)', not games"
[ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)', not optional"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# One name a line, versions dropped.
field Depends | tr ',' '\n' | sed 's/[[:space:]]*(.*//; s/^[[:space:]]*//' >"$tmp/depends"
for lib in libsdl2-2.0-0 libvorbisfile3 libspeechd2 libdbus-1-3; do
  grep -qx "$lib" "$tmp/depends" || fail "Depends lacks $lib: $(field Depends)"
done
# The speech server is the desktop's own choice, not a hard need.
field Recommends | tr ',' '\n' | sed 's/[[:space:]]*(.*//; s/^[[:space:]]*//' | grep -qx speech-dispatcher ||
  fail "Recommends lacks speech-dispatcher: $(field Recommends)"
grep -e '-dev$' -e '^cmake$' -e '^g++' "$tmp/depends" && fail "Depends names a build tool or header package: $(field Depends)"

dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/lib/earshot/earshot >"$tmp/earshot" ||
  fail "the package has no usr/lib/earshot/earshot"
file "$tmp/earshot" | grep -q ', stripped' || fail "the program is not stripped: $(file -b "$tmp/earshot")"

if [ $tour = yes ]; then
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/earshot/tour.ogg >"$tmp/tour.ogg" && [ -s "$tmp/tour.ogg" ] ||
    fail "the build made the listening tour, but the package has no usr/share/earshot/tour.ogg"
fi

# Infos and pedantic hints are printed for the record only.
lintian --fail-on error,warning --display-info --pedantic "$dsc" "${@:2}" || fail "lintian reports errors or warnings"

bash "$(dirname "$0")/install_test.sh" --deb "$deb" || exit 1
echo "ok (deb)"
