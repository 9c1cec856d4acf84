#!/usr/bin/env bash
# Sets up, builds, starts the stand-in backend on a free port and, beside it, the print sink on
# free ports that the demo shops' printers point at, and a print scheduler of its own (CUPS) whose
# queue "price-tags" hands its jobs to the sink, for the price-tag printer; then runs the till
# against them. The till's files (database, log, preferences) go to $KAVENTO_DATA_DIR (default:
# ~/.kavento-demo); every print job is kept in its "prints" folder, receipts, kitchen tickets and
# labels also as PNG pictures.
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
cupsd=""
cups=""
# On the way out each process started here is stopped and waited for before its files go: the
# scheduler writes into its folder until it has ended. One that a TERM has not ended within 10 s
# is killed.
stop_started() {
  local pid
  for pid in $cupsd $sink $backend; do
    if kill "$pid" 2>/dev/null; then
      for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -f "$out" "$sinkout"
  [ -z "$cups" ] || rm -rf "$cups"
}
trap stop_started EXIT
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

# The print sink: one free port per demo printer, the printers pointed at it, and one for the
# price-tag queue.
prints="$KAVENTO_DATA_DIR/prints"
tags="price-tags"
args=(--printer "$tags")
for id in $(node scripts/demo_printers.js list "$port"); do
  args+=(--printer "$id")
done
"$bin/kavento-print-sink" --dir "$prints" "${args[@]}" >"$sinkout" &
sink=$!
for _ in $(seq 1 100); do
  grep -q '^ready$' "$sinkout" 2>/dev/null && break
  sleep 0.1
done
grep -q '^ready$' "$sinkout" || { echo "the print sink did not start"; exit 1; }
node scripts/demo_printers.js point "$port" "$sinkout"
echo "print jobs are kept in $prints"

# The price-tag printer prints through a print scheduler only: a private cupsd (its own folders and
# socket, gone when the till ends) with a raw queue that delivers to the sink. The till is told of
# this scheduler alone (CUPS_SERVER), so its printer list is this queue.
start_cups() {
  local daemon tagport sock
  daemon="$(command -v cupsd || true)"
  [ -n "$daemon" ] || daemon=/usr/sbin/cupsd
  if [ ! -x "$daemon" ] || ! command -v lpadmin >/dev/null 2>&1; then
    echo "cupsd is not installed: no price-tag printer (scripts/setup.sh installs cups)"
    return 0
  fi
  tagport="$(sed -n "s/^$tags \([0-9]*\)\$/\1/p" "$sinkout")"
  [ -n "$tagport" ] || { echo "the print sink has no port for $tags"; return 0; }
  # Readable by the scheduler's back-end, which runs as another user when the till runs as root.
  cups="$(mktemp -d /tmp/kavento-cups.XXXXXX)"
  chmod 755 "$cups"
  mkdir -p "$cups/etc" "$cups/spool" "$cups/cache" "$cups/state" "$cups/tmp" "$cups/log"
  sock="$cups/cups.sock"
  {
    echo "ServerRoot $cups/etc"; echo "RequestRoot $cups/spool"; echo "CacheDir $cups/cache"
    echo "StateDir $cups/state"; echo "TempDir $cups/tmp"; echo "AccessLog $cups/log/access_log"
    echo "ErrorLog $cups/log/error_log"; echo "PageLog $cups/log/page_log"; echo "FileDevice No"
    [ "$(id -u)" -eq 0 ] || echo "SystemGroup $(id -gn)"
  } >"$cups/etc/cups-files.conf"
  cat >"$cups/etc/cupsd.conf" <<CONF
LogLevel warn
Listen $sock
Browsing Off
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  "$daemon" -f -c "$cups/etc/cupsd.conf" -s "$cups/etc/cups-files.conf" >"$cups/log/cupsd.out" 2>&1 &
  cupsd=$!
  for _ in $(seq 1 100); do
    lpstat -h "$sock" -r 2>/dev/null | grep -qx 'scheduler is running' && break
    sleep 0.1
  done
  if ! lpadmin -h "$sock" -p "$tags" -E -v "socket://127.0.0.1:$tagport" -m raw >>"$cups/log/cupsd.out" 2>&1; then
    echo "the price-tag queue could not be made:"; cat "$cups/log/cupsd.out"
    return 0
  fi
  export CUPS_SERVER="$sock"
  echo "price-tag printer: the print queue \"$tags\" (its tags are kept in $prints as $tags-<n>-<k>.png)"
}
start_cups

export KAVENTO_BACKEND_URL="http://127.0.0.1:$port/web-netty"
export KAVENTO_SOCKET_URL="http://127.0.0.1:$port"
export KAVENTO_RSA_PUBKEY="$key"
export KAVENTO_ADMIN_SITE_URL="http://127.0.0.1:$port"
"$bin/kavento"
