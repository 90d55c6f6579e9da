#!/usr/bin/env bash
# make install's tree: installed under DESTDIR and a prefix, every program target that exists is
# in bin/ with its manual page, and the demo art is in share/<package>/.
#   tests/install/check-install.sh BUILD_DIR SOURCE_DIR PACKAGE
set -euo pipefail
build=${1:?} source=${2:?} package=${3:?}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /opt/pack > "$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
root="$stage/opt/pack"
status=0
found=0
for program in packview packapp packinfo packshot; do
  [ -x "$build/bin/$program" ] || continue
  found=$((found + 1))
  [ -x "$root/bin/$program" ] || { echo "missing: bin/$program"; status=1; }
  [ -f "$root/share/man/man1/$program.1" ] || { echo "missing: share/man/man1/$program.1"; status=1; }
done
[ "$found" -ge 2 ] || { echo "no programs built in $build"; status=1; }
for art in "$source"/demo/*; do
  cmp -s "$art" "$root/share/$package/$(basename "$art")" || { echo "missing or changed: share/$package/$(basename "$art")"; status=1; }
done
# Nothing lands outside the prefix.
outside=$(find "$stage" -mindepth 1 -not -path "$stage/opt" -not -path "$stage/opt/pack*" | head -5)
[ -z "$outside" ] || { echo "installed outside the prefix: $outside"; status=1; }
exit $status
