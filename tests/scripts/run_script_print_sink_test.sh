#!/usr/bin/env bash
# scripts/run.sh starts the print sink beside the stand-in backend and points the demo printers at
# it: the real run.sh, stand-in and sink run (only the build is skipped and the till is replaced
# by a script that reads the printers from the backend and prints one raster ticket to the
# receipt printer). The ticket must be kept in the data directory as a PNG.
set -euo pipefail
src="$1"
sinkbin="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/bin" "$work/build/bin"
cp "$src/scripts/run.sh" "$src/scripts/build.sh" "$src/scripts/demo_printers.js" "$work/repo/scripts/"
ln -s "$src/devbackend" "$work/repo/devbackend"
printf '#!/usr/bin/env bash\n' >"$work/repo/scripts/setup.sh" # the packages are not the question here
touch "$work/build/build.ninja"
printf '#!/usr/bin/env bash\n' >"$work/bin/cmake" # built already
cp "$sinkbin" "$work/build/bin/kavento-print-sink"
cat >"$work/build/bin/kavento" <<'STUB'
#!/usr/bin/env bash
# The till's stand-in: the printers as the till downloads them, then one ticket to the first.
set -euo pipefail
port="${KAVENTO_BACKEND_URL#http://127.0.0.1:}"
port="${port%%/*}"
node -e '
  const port = process.argv[1];
  (async () => {
    const out = [];
    for (const shop of ["s1001", "s2001"]) {
      const r = await fetch(`http://127.0.0.1:${port}/__control/data/${shop}/devices`);
      // the network printers (a cloud printer has no address of its own)
      for (const d of await r.json()) if (d.type === "printer") out.push(`${d.id} ${d.address}:${d.port}`);
    }
    console.log(out.join("\n"));
  })();' "$port" >"$KAVENTO_DATA_DIR/printers.txt"
receipt="$(sed -n 's/^rdev01 127.0.0.1://p' "$KAVENTO_DATA_DIR/printers.txt")"
# GS v 0: one byte wide, eight rows of a bar; then the cut.
exec 3<>"/dev/tcp/127.0.0.1/$receipt"
printf '\x1dv0\x00\x01\x00\x08\x00\xff\x81\x81\x81\x81\x81\x81\xff\x1dV\x00' >&3
exec 3>&-
for _ in $(seq 1 50); do
  [ -f "$KAVENTO_DATA_DIR/prints/rdev01-0001-1.png" ] && exit 0
  sleep 0.1
done
echo "no picture of the ticket" >&2
exit 1
STUB
chmod +x "$work/bin/cmake" "$work/build/bin/kavento"

PATH="$work/bin:$PATH" BUILD_DIR="$work/build" KAVENTO_DATA_DIR="$work/data" bash "$work/repo/scripts/run.sh" >"$work/out" 2>&1 || {
  echo "run.sh failed:"; cat "$work/out"; exit 1; }

fail() { echo "$1"; echo "run.sh said:"; cat "$work/out"; echo "printers:"; cat "$work/data/printers.txt" 2>/dev/null; exit 1; }
grep -q "^print jobs are kept in $work/data/prints$" "$work/out" || fail "run.sh does not say where the jobs are kept"
# Every demo printer points at a port of the sink on this machine, none at 9100 or 9101.
for id in rdev01 rdev02 mdev01; do
  line="$(grep "^$id " "$work/data/printers.txt" || true)"
  [ -n "$line" ] || fail "no printer $id"
  case "$line" in
    "$id 127.0.0.1:9100" | "$id 127.0.0.1:9101") fail "$id still points at the old port" ;;
    "$id 127.0.0.1:"*) ;;
    *) fail "$id points elsewhere: $line" ;;
  esac
done
[ "$(cut -d' ' -f2 "$work/data/printers.txt" | sort -u | wc -l)" = 3 ] || fail "the printers share a port"
[ -f "$work/data/prints/rdev01-0001.bin" ] || fail "the job's bytes are not kept"
[ -f "$work/data/prints/rdev01-0001-1.png" ] || fail "the ticket's picture is not kept"
echo "run.sh starts the print sink, the demo printers point at it, the ticket is a PNG"
