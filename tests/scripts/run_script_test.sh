#!/usr/bin/env bash
# scripts/run.sh builds only the till and the print sink, never the test programs, and then
# starts the sink for the demo printers and the till against the stand-in backend. Runs the real run.sh and build.sh in a copy of the
# scripts folder, with cmake, node and the till replaced by recorders: nothing is built or started.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/bin" "$work/build/bin"
cp "$src/scripts/run.sh" "$src/scripts/build.sh" "$src/scripts/demo_printers.js" "$work/repo/scripts/"
printf '#!/usr/bin/env bash\n' >"$work/repo/scripts/setup.sh" # the packages are not the question here
touch "$work/build/build.ninja"                                 # a configured build folder
log="$work/calls"
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake \$*" >>"$log"
STUB
cat >"$work/bin/node" <<STUB
#!/usr/bin/env bash
case "\$1 \$2" in
  "devbackend/server.js "*) echo "listening on 4321"; echo "public key /tmp/key.pem"; exec sleep 30 ;;
  "scripts/demo_printers.js list") echo "rdev01" ;;
  "scripts/demo_printers.js point") echo "point \$3 \$(cat "\$4" | tr '\n' ' ')" >>"$log" ;;
esac
STUB
cat >"$work/build/bin/kavento-print-sink" <<STUB
#!/usr/bin/env bash
echo "sink \$*" >>"$log"
echo "price-tags 5556"
echo "rdev01 5555"
echo "ready"
exec sleep 30
STUB
cat >"$work/build/bin/kavento" <<STUB
#!/usr/bin/env bash
echo "kavento \$KAVENTO_BACKEND_URL" >>"$log"
STUB
chmod +x "$work/bin/cmake" "$work/bin/node" "$work/build/bin/kavento" "$work/build/bin/kavento-print-sink"

PATH="$work/bin:$PATH" BUILD_DIR="$work/build" JOBS=2 KAVENTO_DATA_DIR="$work/data" bash "$work/repo/scripts/run.sh" >"$work/out" 2>&1 || {
  echo "run.sh failed:"; cat "$work/out"; exit 1; }

expected="cmake --build $work/build -j 2 --target kavento kavento-print-sink
sink --dir $work/data/prints --printer price-tags --printer rdev01
point 4321 price-tags 5556 rdev01 5555 ready 
kavento http://127.0.0.1:4321/web-netty"
actual="$(cat "$log")"
if [ "$actual" != "$expected" ]; then
  echo "expected:"; echo "$expected"; echo "got:"; echo "$actual"; exit 1
fi
echo "run.sh builds the till and the print sink only, then starts them"
