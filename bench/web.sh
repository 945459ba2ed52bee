#!/usr/bin/env bash
# The web page's measures in Debian's Chromium, headless: builds the page and
# the browser tools as scripts/web-test.sh does, then runs
# hosts/web/bench/page_bench.mjs and writes its table to bench/WEB-RESULTS.md.
# Not part of the test command; run it on a quiet machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${WEB_BUILD_DIR:-$root/build-web}
TEBRA_WEB_TESTS=none "$root/scripts/web-test.sh"
export TEBRA_WEB_SITE="$web/site" TEBRA_BENCH_OUT="$web/bench.md"
ln -sfn "$web/node_modules" "$root/hosts/web/bench/node_modules"
node "$root/hosts/web/bench/page_bench.mjs"
{
  echo "# The web page's measures"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(chromium --version 2>/dev/null | head -1), \`bench/web.sh\`"
  echo
  cat "$web/bench.md"
} >"$root/bench/WEB-RESULTS.md"
