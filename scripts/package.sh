#!/usr/bin/env bash
# The Debian package: builds Release (in build-release unless BUILD_DIR says
# otherwise), makes tebra_VERSION_ARCH.deb there with cpack, checks it with
# lintian (no errors), unpacks it into a temporary root and runs its programs
# from there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-release}
BUILD_DIR=$build TEBRA_BUILD_TYPE=Release TEBRA_FUZZ=OFF "$root/scripts/build.sh"
rm -f "$build"/tebra_*.deb
(cd "$build" && cpack -G DEB >&2)
debs=("$build"/tebra_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "package: cpack made no tebra_*.deb" >&2; exit 1; }
dpkg-deb --info "$deb" >&2
lintian --fail-on error --info "$deb" >&2

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked/root"
bin=$unpacked/root/usr/bin
"$bin/tebra" --version </dev/null
"$bin/tebra-script" --help >/dev/null
printf 'TEBRA \x81\x9A\r\n' >"$unpacked/art.txt"
(cd "$unpacked" && "$bin/tebra-shot" art.txt art.png)
[ "$(head -c 8 "$unpacked/art.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  { echo "package: tebra-shot of the package wrote no PNG" >&2; exit 1; }
echo "package: $deb built, checked by lintian, and its programs ran from the unpacked package" >&2
