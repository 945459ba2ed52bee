#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(cmake ninja-build python3 g++ clang clang-format libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev libtermkey-dev libvterm-dev tmux
  libfreetype-dev libpng-dev libbenchmark-dev xfonts-shinonome xvfb xterm xdotool fonts-ipafont-gothic chromium
  man-db dpkg-dev lintian)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "Cannot install ${missing[*]}: apt-get is not available. Install them by hand." >&2
  exit 1
fi
if ! { $sudo apt-get install -y "${missing[@]}" || { $sudo apt-get update && $sudo apt-get install -y "${missing[@]}"; }; }; then
  echo "Cannot install ${missing[*]} with apt-get (no network or no permission). Install them by hand." >&2
  exit 1
fi
