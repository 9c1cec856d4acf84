#!/usr/bin/env bash
# Sets up, builds, starts the stand-in backend on a free port and runs the till against it.
# The till's files (database, log, preferences) go to $KAVENTO_DATA_DIR (default: ~/.kavento-demo).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
# Only the till itself: the test programs build with the test command.
BUILD_TARGET=kavento bash scripts/build.sh
export KAVENTO_DATA_DIR="${KAVENTO_DATA_DIR:-$HOME/.kavento-demo}"
mkdir -p "$KAVENTO_DATA_DIR"
out="$(mktemp)"
node devbackend/server.js --port 0 --data "$KAVENTO_DATA_DIR/devbackend" >"$out" &
backend=$!
trap 'kill $backend 2>/dev/null || true; rm -f "$out"' EXIT
for _ in $(seq 1 100); do
  grep -q '^public key ' "$out" 2>/dev/null && break
  sleep 0.1
done
port="$(sed -n 's/^listening on //p' "$out")"
key="$(sed -n 's/^public key //p' "$out")"
[ -n "$port" ] || { echo "the stand-in backend did not start"; exit 1; }
echo "stand-in backend on port $port"
export KAVENTO_BACKEND_URL="http://127.0.0.1:$port/web-netty"
export KAVENTO_SOCKET_URL="http://127.0.0.1:$port"
export KAVENTO_RSA_PUBKEY="$key"
export KAVENTO_ADMIN_SITE_URL="http://127.0.0.1:$port"
"${BUILD_DIR:-build}/bin/kavento"
