#!/usr/bin/env bash
# The package as scripts/package makes it: lintian finds no error and no warning, the player is where
# the games section wants it and carries no debug symbols, the sounds are FLAC (no WAV), and the whole
# is at most a third of the 74.7 MB the unstripped, WAV-carrying package weighed.
set -euo pipefail
src="$1"
build="$2"
kind="${3:-plain}"  # "instrumented": a sanitizer build, whose player is too large for the size budget
scratch="$(mktemp -d /tmp/bandstage-package-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
BS_BUILD_DIR="$build" bash "$src/scripts/package" "$scratch" >"$scratch/lintian.txt" 2>&1 || {
  cat "$scratch/lintian.txt"
  echo "FAIL: scripts/package (lintian) failed"
  exit 1
}
deb="$(ls "$scratch"/bandstage_*.deb)"
contents="$(dpkg-deb -c "$deb")"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
check "the player is in /usr/games" 'grep -q " ./usr/games/bandstage$" <<<"$contents"'
check "the video decoder is in its lib folder" 'grep -q "/bandstage/bandstage-video.so$" <<<"$contents"'
check "no WAV is shipped" '! grep -q "\.wav$" <<<"$contents"'
check "the sounds are FLAC" '[ "$(grep -c "\.flac$" <<<"$contents")" -gt 300 ]'
mkdir "$scratch/x"
dpkg-deb -x "$deb" "$scratch/x"
check "the player is stripped" 'file "$scratch/x/usr/games/bandstage" | grep -q ", stripped"'
size="$(stat -c %s "$deb")"
if [ "$kind" = plain ]; then
  check "at most 24.9 MB (it is $size bytes)" '[ "$size" -le 24900000 ]'
fi
cat "$scratch/lintian.txt"
[ "$fail" -eq 0 ] && echo "the package passes lintian: $size bytes"
exit "$fail"
