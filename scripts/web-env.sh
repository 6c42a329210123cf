# Sourced by scripts/web and scripts/web-deps: the browser toolchain's environment.
# Debian's emscripten keeps its cache read-only; we use a writable copy beside the built libraries.
BS_WEB_CACHE=${BS_WEB_CACHE:-/var/cache/bandstage-web}
BS_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bs_web_install_toolchain() {
  local need=()
  for p in emscripten dpkg-dev python3 cmake ninja-build pkg-config brotli python3-fonttools; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
  fi
}

bs_web_env() {
  mkdir -p "$BS_WEB_CACHE"
  BS_EMSCRIPTEN_VERSION=$(cat /usr/share/emscripten/emscripten-version.txt)
  local cache="$BS_WEB_CACHE/emcache-$BS_EMSCRIPTEN_VERSION"
  if [ ! -f "$cache/.copied" ]; then
    rm -rf "$cache"
    cp -a /usr/share/emscripten/cache "$cache"
    touch "$cache/.copied"
  fi
  local config="$BS_WEB_CACHE/emscripten.config"
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten >"$config.tmp"
  printf "\nCACHE = '%s'\n" "$cache" >>"$config.tmp"
  mv "$config.tmp" "$config"
  export EM_CONFIG="$config"
  # emscripten's JavaScript tools want Debian's node modules, whichever node runs them.
  export NODE_PATH=/usr/share/nodejs
  BS_WEB_EMULATOR="$BS_REPO/web/node-emulator.sh"
}
