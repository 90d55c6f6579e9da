#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Nothing is fetched from anywhere but the system's package archive.
#   tools/install-deps.sh         what make and make test need
#   tools/install-deps.sh --deb   and what building the Debian package needs (make deb)
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  tmux time
  clang libclang-rt-14-dev
  libvterm-dev
  console-data libdeflate-dev libpng-dev zlib1g-dev libarchive-dev
  groff-base
)
if [ "${1:-}" = "--deb" ]; then
  packages+=(debhelper dpkg-dev lintian)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "install-deps: need root or sudo to install ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
