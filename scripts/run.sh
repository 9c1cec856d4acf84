#!/usr/bin/env bash
# Sets up, builds, starts the stand-in backend on a free port and, beside it, the print sink on
# free ports that the demo shops' printers point at, then runs the till against them.
# The till's files (database, log, preferences) go to $KAVENTO_DATA_DIR (default: ~/.kavento-demo);
# every print job is kept in its "prints" folder, receipts and kitchen tickets as PNG pictures.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
# Only the till and the print sink: the test programs build with the test command.
BUILD_TARGET="kavento kavento-print-sink" bash scripts/build.sh
bin="${BUILD_DIR:-build}/bin"
export KAVENTO_DATA_DIR="${KAVENTO_DATA_DIR:-$HOME/.kavento-demo}"
mkdir -p "$KAVENTO_DATA_DIR"
out="$(mktemp)"
sinkout="$(mktemp)"
backend=""
sink=""
trap 'kill $backend $sink 2>/dev/null || true; rm -f "$out" "$sinkout"' EXIT
node devbackend/server.js --port 0 --data "$KAVENTO_DATA_DIR/devbackend" >"$out" &
backend=$!
for _ in $(seq 1 100); do
  grep -q '^public key ' "$out" 2>/dev/null && break
  sleep 0.1
done
port="$(sed -n 's/^listening on //p' "$out")"
key="$(sed -n 's/^public key //p' "$out")"
[ -n "$port" ] || { echo "the stand-in backend did not start"; exit 1; }
echo "stand-in backend on port $port"

# The print sink: one free port per demo printer; the printers are pointed at it.
prints="$KAVENTO_DATA_DIR/prints"
args=()
for id in $(node scripts/demo_printers.js list "$port"); do
  args+=(--printer "$id")
done
if [ ${#args[@]} -gt 0 ]; then
  "$bin/kavento-print-sink" --dir "$prints" "${args[@]}" >"$sinkout" &
  sink=$!
  for _ in $(seq 1 100); do
    grep -q '^ready$' "$sinkout" 2>/dev/null && break
    sleep 0.1
  done
  grep -q '^ready$' "$sinkout" || { echo "the print sink did not start"; exit 1; }
  node scripts/demo_printers.js point "$port" "$sinkout"
  echo "print jobs are kept in $prints"
fi

export KAVENTO_BACKEND_URL="http://127.0.0.1:$port/web-netty"
export KAVENTO_SOCKET_URL="http://127.0.0.1:$port"
export KAVENTO_RSA_PUBKEY="$key"
export KAVENTO_ADMIN_SITE_URL="http://127.0.0.1:$port"
"$bin/kavento"
