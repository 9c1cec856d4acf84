#!/usr/bin/env bash
# scripts/run.sh starts the print sink beside the stand-in backend and points the demo printers at
# it, and starts a print scheduler of its own whose queue "price-tags" delivers to the sink: the
# real run.sh, stand-in, sink and cupsd run (only the build is skipped and the till is replaced by
# a script that reads the printers from the backend, prints one raster ticket to the receipt
# printer and one TSPL label to the queue of the scheduler it is given). The ticket and the label
# must be kept in the data directory as PNGs.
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
  [ -f "$KAVENTO_DATA_DIR/prints/rdev01-0001-1.png" ] && break
  sleep 0.1
done
[ -f "$KAVENTO_DATA_DIR/prints/rdev01-0001-1.png" ] || { echo "no picture of the ticket" >&2; exit 1; }
# The price-tag printer: the scheduler the till is told of, its queue, one label of 16 x 8 dots.
[ -n "${CUPS_SERVER:-}" ] || { echo "the till is told of no print scheduler" >&2; exit 1; }
lpstat -h "$CUPS_SERVER" -v price-tags >"$KAVENTO_DATA_DIR/queue.txt"
printf 'SIZE 2 mm,1 mm \r\nGAP 2 mm \r\nCLS  \r\nBITMAP 0,0,2,8,0,\x00\xff\x7f\xff\x7f\xff\x7f\xff\x7f\xff\x7f\xff\x7f\xff\x00\xff\r\nPRINT 1,1 \r\nEOP  \r\n' >"$KAVENTO_DATA_DIR/tag.bin"
lp -h "$CUPS_SERVER" -d price-tags -o raw "$KAVENTO_DATA_DIR/tag.bin" >/dev/null
for _ in $(seq 1 100); do
  [ -f "$KAVENTO_DATA_DIR/prints/price-tags-0001-1.png" ] && exit 0
  sleep 0.1
done
echo "no picture of the price tag" >&2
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
# The price-tag queue hands its jobs to the sink, which keeps the label as a picture of its dots.
grep -q "^price-tag printer: the print queue \"price-tags\" (its tags are kept in $work/data/prints as " "$work/out" ||
  fail "run.sh does not name the price-tag queue and where its tags go"
grep -Eq '^device for price-tags: socket://127\.0\.0\.1:[0-9]+$' "$work/data/queue.txt" || fail "the queue does not deliver to the sink: $(cat "$work/data/queue.txt")"
[ -f "$work/data/prints/price-tags-0001.bin" ] || fail "the label's bytes are not kept"
size="$(od -An -tx1 -j16 -N8 "$work/data/prints/price-tags-0001-1.png" | tr -d ' \n')"
[ "$size" = "0000001000000008" ] || fail "the label's picture is not 16 x 8 dots: $size"
echo "run.sh starts the print sink and a print queue for price tags, the demo printers point at the sink, the ticket and the label are PNGs"
