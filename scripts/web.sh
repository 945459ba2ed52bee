#!/usr/bin/env bash
# The editor in a web page: installs what is missing (Debian's emscripten and
# Node.js), builds the native programs and then the page's WebAssembly with
# emscripten, and serves the page on localhost, printing its address.
#   scripts/web.sh [PORT]        build and serve (PORT 8098 by default)
#   scripts/web.sh --build-only  build only; the page is then in build-web/site
# WEB_BUILD_DIR chooses the web build's folder (build-web), BUILD_DIR the native one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${WEB_BUILD_DIR:-$root/build-web}
native=${BUILD_DIR:-$root/build}
BUILD_DIR=$native "$root/scripts/build.sh"
TEBRA_PACKAGES="emscripten nodejs" "$root/scripts/setup.sh"
# Debian's emscripten runs its JavaScript tools on Debian's Node.js modules.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$web"
font="$web/fonttable.cpp"
if [ ! -f "$font" ] || [ "$native/tebra-web-font" -nt "$font" ]; then
  "$native/tebra-web-font" "$font.new" && mv "$font.new" "$font"
fi
if [ ! -f "$web/wasm/build.ninja" ]; then
  emcmake cmake -S "$root/hosts/web" -B "$web/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTEBRA_WEB_FONT_SOURCE="$font" >&2
fi
cmake --build "$web/wasm" >&2
mkdir -p "$web/site"
cp "$root"/hosts/web/page/* "$web/wasm/tebra.js" "$web/wasm/tebra.wasm" "$web/site/"
[ "${1:-}" = --build-only ] && exit 0
exec node "$root/hosts/web/serve.mjs" "$web/site" "${1:-8098}"
