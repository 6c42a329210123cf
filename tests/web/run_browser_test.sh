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

# The server serves the site through a link the test turns to a next version of it (its update check).
work=$(mktemp -d)
log=$work/server.log
ln -s "$site" "$work/current"
versions=$(python3 tests/web/make_next_version.py "$site" "$work/next")
python3 tests/web/serve_test.py
python3 web/serve.py "$work/current" --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
url=""
for _ in $(seq 100); do
  url=$(sed -n 's/^Bandstage in the browser: //p' "$log")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { cat "$log"; echo "the page server did not start" >&2; exit 1; }
BS_WEB_SITE_LINK="$work/current" BS_WEB_NEXT_SITE="$work/next" BS_WEB_VERSIONS="$versions" \
  NODE_PATH="$modules/node_modules" node tests/web/browser_test.cjs "$url" "$(dirname "$site")/browser-test.png"
# The page's memory over two rounds of the four stages (prints the figure; fails over its limit).
NODE_PATH="$modules/node_modules" node tests/web/browser_memory_test.cjs "$url"
NODE_PATH="$modules/node_modules" node tests/web/browser_recording_test.cjs "$url"

# The media test: the same page server and Chromium, and the native build's local promotion server
# (tools/promo) serving the banner's clip. The native build is the one the page's assets came from.
host_build=build
[ -n "${BS_WEB_HOST_ASSETS:-}" ] && host_build=$(dirname "$BS_WEB_HOST_ASSETS")
cmake --build "$host_build" --target bs_promo_server_tool >/dev/null
promo_log=$(mktemp)
"$host_build/tools/bs_promo_server" --port 0 --video "$host_build/assets/video/Promo.mp4" \
  --store-link https://store.example/bandstage-friends >"$promo_log" 2>&1 &
promo=$!
trap 'kill "$server" "$promo" 2>/dev/null || true; rm -rf "$work"; rm -f "$log" "$promo_log"' EXIT
promo_url=""
for _ in $(seq 100); do
  promo_url=$(sed -n 's/^Descriptor: //p' "$promo_log")
  [ -n "$promo_url" ] && break
  sleep 0.1
done
[ -n "$promo_url" ] || { cat "$promo_log"; echo "the promotion server did not start" >&2; exit 1; }
NODE_PATH="$modules/node_modules" node tests/web/browser_media_test.cjs "$url" "$promo_url" "$(dirname "$site")/browser-media"
