#!/usr/bin/env bash
# Runs tests/web/browser_test.cjs, then tests/web/browser_memory_test.cjs, against the built page (folder given, e.g. build-web/app), on a local
# server on a free port. Installs Debian's Chromium and puppeteer-core (npm, cached outside the clone)
# when missing.
set -euo pipefail
site=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
source scripts/web-env.sh
# Chromium, and npm for puppeteer-core (Debian ships npm apart from node; a node that brings its own npm
# needs nothing more).
need=()
command -v chromium >/dev/null || need+=(chromium)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
modules="$BS_WEB_CACHE/browser-test"
if [ ! -d "$modules/node_modules/puppeteer-core" ]; then
  mkdir -p "$modules"
  (cd "$modules" && npm install --no-audit --no-fund --silent puppeteer-core@24)
fi

log=$(mktemp)
python3 web/serve.py "$site" --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
url=""
for _ in $(seq 100); do
  url=$(sed -n 's/^Bandstage in the browser: //p' "$log")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { cat "$log"; echo "the page server did not start" >&2; exit 1; }
NODE_PATH="$modules/node_modules" node tests/web/browser_test.cjs "$url" "$(dirname "$site")/browser-test.png"
# The page's memory over two rounds of the four stages (prints the figure; fails over its limit).
NODE_PATH="$modules/node_modules" node tests/web/browser_memory_test.cjs "$url"
