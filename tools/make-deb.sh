#!/usr/bin/env bash
# Builds the Debian package the Debian way (dpkg-buildpackage with debhelper and CMake) from a copy
# of the source tree in OUT_DIR, so the .deb and its build records land there and nothing is
# written beside the source tree; then lintian checks the package.
#   tools/make-deb.sh [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-build-deb}
case "$out" in /*) ;; *) out="$here/$out" ;; esac

"$here/tools/install-deps.sh" --deb

rm -rf "$out"
mkdir -p "$out/vornax-pack"
tar -C "$here" --exclude='./build*' --exclude=./.git --exclude=./.ci-cache -cf - . | tar -C "$out/vornax-pack" -xf -
(cd "$out/vornax-pack" && dpkg-buildpackage -b -us -uc)
rm -rf "$out/vornax-pack"

echo "== lintian"
lintian --fail-on error --info "$out"/*.changes
ls -l "$out"/*.deb
