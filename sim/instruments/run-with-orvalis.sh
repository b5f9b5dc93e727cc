#!/bin/sh
# Starts the simulated instrument for one road and the program pointed at it,
# and says what to do in the program to take that road.
#
# Usage: sim/instruments/run-with-orvalis.sh [-b build-folder] [--check] MODEL KIND [instrument options]
#   MODEL  Q9K, KL82, KL86, Q3K, Q5K, AU47 or AU49
#   KIND   acic, ansi87, ansi96, ansi92, iec, jis, response, live, panel, session,
#          directional, audiometer, dsl, nal, recd, redd, q9k
# Extra options go to yarvix-instrument (--version N, --test-data FILE, ...).
# --check runs the ansi96 road itself, offscreen, to a stored test and exits
# with its outcome (what CI runs); without it the program opens for you.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=build
check=
while [ $# -gt 0 ]; do
  case $1 in
    -b) build=$2; shift 2 ;;
    --check) check=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { sed -n '5,12p' "$0" >&2; exit 2; }
model=$1
kind=$2
shift 2

audiometer_model=
instrument_options=
case $kind in
  acic) steps="Test Menu, pick an aid, New, ACIC Test, Start New Test (or Get Current Test), Save." ;;
  ansi87) steps="Test Menu, pick an aid, New, ANSI 87 Test: the ANSI session; Run, answer the prompts, Save." ;;
  ansi96) steps="Test Menu, pick an aid, New, ACIC Test; then Back, New, ANSI 96 Test; in Window I: Get Current Test, Save." ;;
  ansi92) steps="Test Menu, pick an aid, New, ANSI 92 Test, Get Test (the analyzer stands in the ANSI S3.42 test), Save."
          instrument_options="--state 12" ;;
  iec) steps="Test Menu, pick an aid, New, IEC Test, Get Current Test, Save."; instrument_options="--state 3" ;;
  jis) steps="Test Menu, pick an aid, New, JIS Test, Get Current Test, Save."; instrument_options="--state 4" ;;
  response|live) steps="Test Menu, pick an aid, New, Single-Multi Curve Test, Get curves (or Live), Save." ;;
  panel) steps="Test Menu, pick an aid, New, Open, Control Panel; Start, Stop, Save." ;;
  session) steps="Test Menu, pick an aid, New, ANSI 96 Test; Run: level when asked, Continue at each prompt; Save." ;;
  directional) steps="Test Menu, pick an aid, New, the directional test; Get Polar Test, Save." ;;
  audiometer) steps="Test Menu, pick a client, New audiogram; press Connect. Type panel commands here:
  left | right, f 1000, l 40, tone on, response on, output bone ..."
              audiometer_model=$model ;;
  dsl|nal) steps="Test Menu, pick a client, the DSL/NAL fitting; measure with the analyzer, Save." ;;
  recd) steps="In the fitting window: Tools, RECD; Measure. A Q9K or KL86 wants an unlevelled chamber." ;;
  redd) steps="In the fitting window: Tools, REDD; the audiometer (AU47) is on COM2."
        audiometer_model=AU47; instrument_options="--unlevelled" ;;
  q9k) steps="In the fitting window: Tools, Q9K Real-Ear Digital Speech; Transfer." ;;
  *) echo "unknown test kind $kind" >&2; exit 2 ;;
esac

pids=
outs=
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  for f in $outs; do rm -f "$f"; done
}
trap cleanup EXIT INT TERM

# Starts one instrument; its device path is left in $device.
start_instrument() {
  out=$(mktemp)
  outs="$outs $out"
  # shellcheck disable=SC2086
  "$build/bin/yarvix-instrument" --model "$1" $2 >"$out" &
  pids="$pids $!"
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    [ -s "$out" ] && break
    sleep 0.2
  done
  device=$(head -n 1 "$out")
  [ -n "$device" ] || { echo "yarvix-instrument did not start" >&2; exit 1; }
}

start_instrument "$model" "$instrument_options $*"
if [ "$kind" = audiometer ]; then
  echo "$model audiometer on $device (COM1)"
else
  echo "$model analyzer on $device (COM1)"
fi
export TOVREX_COM1="$device"
if [ -n "$audiometer_model" ] && [ "$kind" != audiometer ]; then
  start_instrument "$audiometer_model" ""
  echo "$audiometer_model audiometer on $device (COM2; set the audiometer port to COM2)"
  export TOVREX_COM2="$device"
fi

if [ -n "$check" ]; then
  [ "$kind" = ansi96 ] || { echo "--check runs the ansi96 road only" >&2; exit 2; }
  QT_QPA_PLATFORM=offscreen "$build/bin/orvalis-road-check" ansi96
  exit $?
fi
echo "$steps"
"$build/bin/orvalis32"
