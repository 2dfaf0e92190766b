#!/usr/bin/env bash
# wine-run boots a prefix only when it starts the prefix's server, and no program starts while a
# boot runs. Wine itself is replaced by fakes that log what they are asked to do:
#
#   wine_run_boot_test.sh WINE_RUN
set -euo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'kill $(cat "$work"/*/daemon 2>/dev/null) 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/wine"

# The fake server starts once: later calls find it running, as wineserver says with status 2.
# Like the real one, it leaves a process behind that keeps what it inherited open. "absent" makes
# it fail as it does where the prefix does not exist yet.
cat >"$work/wine/wineserver64" <<'FAKE'
#!/usr/bin/env bash
[ -f "$FAKE_STATE/absent" ] && exit 1
[ -f "$FAKE_STATE/running" ] && exit 2
touch "$FAKE_STATE/running"
sleep 600 &
echo $! >"$FAKE_STATE/daemon"
FAKE
# The fake wine64 logs each program's start and end; a boot lasts long enough for a second run
# to arrive in the middle of it.
cat >"$work/wine/wine64" <<'FAKE'
#!/usr/bin/env bash
echo "start $*" >>"$FAKE_STATE/log"
[ "$1" = wineboot ] && sleep 1
echo "end $*" >>"$FAKE_STATE/log"
FAKE
chmod +x "$work/wine/wineserver64" "$work/wine/wine64"

failures=0
expect_log() {
  local case=$1 expected=$2 state=$3
  if [ "$(cat "$state/log")" != "$expected" ]; then
    echo "FAIL $case: wine was asked for"
    sed 's/^/  /' "$state/log"
    echo "  where this was expected:"
    sed 's/^/  /' <<<"$expected"
    failures=$((failures + 1))
  else
    echo "ok   $case"
  fi
}

# Runs wine-run in a state folder of its own (server and log), with a cache and prefix there. A
# run held back more than 20 seconds waits on a lock that the server kept.
run() {
  VORN_WINE_DIR=$work/wine VORN_WINE_CACHE=$1/cache FAKE_STATE=$1 timeout 20 "$wine_run" 64 "${@:2}" \
    || echo "wine-run failed or waited in vain (status $?)" >>"$1/log"
}

# One run of one.exe, with the fake server as SERVER left it ("" for not yet started, running or
# absent), whose log must be EXPECTED.
one_run() {
  local case=$1 server=$2 expected=$3 state
  state=$work/$(tr -c 'a-z' _ <<<"$case")
  mkdir "$state"
  [ -z "$server" ] || touch "$state/$server"
  run "$state" one.exe
  expect_log "$case" "$expected" "$state"
}
boot_then_program="start wineboot
end wineboot
start one.exe
end one.exe"
program_alone="start one.exe
end one.exe"

one_run "the run that starts the server boots the prefix first" "" "$boot_then_program"
one_run "a run that finds the server running boots nothing" running "$program_alone"
one_run "a run whose server cannot start yet still boots, which makes the prefix" absent "$boot_then_program"

# Two runs at once: one boots, and the other's program waits until that boot has ended.
state=$work/together
mkdir "$state"
run "$state" one.exe &
first=$!
run "$state" two.exe &
second=$!
wait "$first" "$second"
boots=$(grep -c '^start wineboot$' "$state/log" || true)
boot_end=$(grep -n '^end wineboot$' "$state/log" | cut -d: -f1)
earliest_program=$(grep -n '^start [a-z]*\.exe$' "$state/log" | head -n 1 | cut -d: -f1)
programs_ended=$(grep -c '^end [a-z]*\.exe$' "$state/log" || true)
if [ "$boots" = 1 ] && [ -n "$boot_end" ] && [ "$earliest_program" -gt "$boot_end" ] &&
   [ "$programs_ended" = 2 ] && ! grep -q failed "$state/log"; then
  echo "ok   two runs at once: one boot, and both programs run after it ends"
else
  echo "FAIL two runs at once: one boot, and both programs run after it ends; wine was asked for"
  sed 's/^/  /' "$state/log"
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "wine-run boots only what it starts" || exit 1
