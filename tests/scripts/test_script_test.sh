#!/usr/bin/env bash
# scripts/test.sh runs both suites, the till's (ctest) and the stand-in's (npm test), whatever the
# first gives, ends with how each went, and fails when either failed. Runs the real test.sh in a
# copy of the scripts folder, with the set-up, the build, ctest and npm replaced by recorders that
# pass or fail as each case says.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/repo/devbackend" "$work/bin"
cp "$src/scripts/test.sh" "$work/repo/scripts/"
printf '#!/usr/bin/env bash\n' >"$work/repo/scripts/setup.sh" # the packages are not the question here
printf '#!/usr/bin/env bash\n' >"$work/repo/scripts/build.sh" # nor the build
log="$work/calls"
cat >"$work/bin/ctest" <<STUB
#!/usr/bin/env bash
echo "ctest" >>"$log"
exit \$CTEST_STATUS
STUB
cat >"$work/bin/npm" <<STUB
#!/usr/bin/env bash
echo "npm \$* in \$(basename "\$PWD")" >>"$log"
exit \$NPM_STATUS
STUB
chmod +x "$work/bin/ctest" "$work/bin/npm"

failures=0
# ctest's status, npm's status, the status test.sh must end with, and its last two lines.
check() {
  : >"$log"
  local status=0
  CTEST_STATUS=$1 NPM_STATUS=$2 PATH="$work/bin:$PATH" bash "$work/repo/scripts/test.sh" >"$work/out" 2>&1 || status=$?
  local calls expected_calls="ctest
npm test --silent in devbackend"
  calls="$(cat "$log")"
  if [ "$calls" != "$expected_calls" ]; then
    echo "ctest $1, npm $2: expected the calls"; echo "$expected_calls"; echo "got:"; echo "$calls"; cat "$work/out"
    failures=$((failures + 1))
  fi
  if { [ "$3" -eq 0 ] && [ $status -ne 0 ]; } || { [ "$3" -ne 0 ] && [ $status -eq 0 ]; }; then
    echo "ctest $1, npm $2: test.sh ended with status $status"; cat "$work/out"
    failures=$((failures + 1))
  fi
  local tail
  tail="$(tail -n 2 "$work/out")"
  if [ "$tail" != "$(printf '%s\n%s' "$4" "$5")" ]; then
    echo "ctest $1, npm $2: expected the output to end with"; echo "$4"; echo "$5"; echo "got:"; cat "$work/out"
    failures=$((failures + 1))
  fi
}
check 0 0 0 "the till's tests (ctest): passed" "the stand-in backend's tests (npm test): passed"
check 8 0 1 "the till's tests (ctest): FAILED (status 8)" "the stand-in backend's tests (npm test): passed"
check 0 1 1 "the till's tests (ctest): passed" "the stand-in backend's tests (npm test): FAILED (status 1)"
check 8 1 1 "the till's tests (ctest): FAILED (status 8)" "the stand-in backend's tests (npm test): FAILED (status 1)"
[ $failures -eq 0 ] || exit 1
echo "test.sh runs both suites, says how each went, and fails when either failed"
