#!/usr/bin/env bash
# The web page's tests in a real browser: builds the page (scripts/web.sh),
# installs playwright-core from the npm registry into the web build's folder
# and runs hosts/web/tests/*.test.mjs in Debian's Chromium, headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${WEB_BUILD_DIR:-$root/build-web}
native=${BUILD_DIR:-$root/build}
# Only a machine that cannot install the web build's tools skips the tests,
# and says so; a build or a test that fails fails.
skip() {
  echo "web page tests SKIPPED: $1" >&2
  exit 0
}
TEBRA_PACKAGES="emscripten nodejs chromium" "$root/scripts/setup.sh" || skip "emscripten, Node.js or Chromium cannot be installed"
if [ ! -f "$web/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$web"
  (cd "$web" && npm install --no-save --no-audit --no-fund --loglevel=error playwright-core@1) >&2 ||
    skip "playwright-core cannot be installed from the npm registry"
fi
WEB_BUILD_DIR=$web BUILD_DIR=$native "$root/scripts/web.sh" --build-only
export NODE_PATH="$web/node_modules"
export TEBRA_WEB_SITE="$web/site" TEBRA_SCRIPT_BIN="$native/tebra-script" TEBRA_SHOT_BIN="$native/tebra-shot"
# TEBRA_WEB_TESTS=none: only the build and the tools (bench/web.sh).
[ "${TEBRA_WEB_TESTS:-}" = none ] && exit 0
# Node resolves the tests' imports from the folder of the test files.
ln -sfn "$web/node_modules" "$root/hosts/web/tests/node_modules"
exec node --test "$root"/hosts/web/tests/*.test.mjs
