#!/usr/bin/env bash
# The browser test: builds the page, installs Debian's Chromium and the test's npm packages when
# missing, and plays the page in headless Chromium (web/test/).
set -euo pipefail
cd "$(dirname "$0")/.."
export WEB_BUILD="${WEB_BUILD:-build/web}"
bash scripts/web_build.sh

if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  echo "web test: installing chromium"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends chromium >/dev/null
fi
if [ ! -d web/node_modules/playwright-core ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
ROLLPATH_WEB_DIR="$(realpath "$WEB_BUILD")" node --test web/test/
