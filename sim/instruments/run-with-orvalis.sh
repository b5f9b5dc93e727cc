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
  acic) steps="Test Menu, pick an aid, New, ACIC Test; Start New Test, Save." ;;
  ansi87) steps="Test Menu, pick an aid, New, ACIC Test; back in the test menu New, ANSI 87 Test; in Window I Get Current Test, Save."
          instrument_options="--state 2" ;;
  ansi96) steps="Test Menu, pick an aid, New, ACIC Test; back in the test menu New, ANSI 96 Test; in Window I Get Current Test, Save." ;;
  ansi92) steps="Test Menu, pick an aid, New, ANSI 92 Test; Start New Test, Save." ;;
  iec) steps="Test Menu, pick an aid, New, IEC Test; Start New Test, Save." ;;
  jis) steps="Test Menu, pick an aid, New, JIS Test; Start New Test, Save." ;;
  response|live) steps="Test Menu, pick an aid, New, Response Curves; Tools, Get Curves (or live), Save." ;;
  panel) steps="Test Menu, pick an aid, New, Open, Control Panel; Start, Stop, Save." ;;
  session) steps="Test Menu, pick an aid, New, ANSI 96 Test (or 87, 03); Run, level when asked, Continue at each prompt; Save.
Type 'unlevel' here to have the chamber levelled first." ;;
  directional) steps="Test Menu, pick an aid, New, Coupler Directional Test; Tools, Get Polar Test; Save." ;;
  audiometer) steps="Test Menu, pick a client, New, New Audiometric Test; press Connect. Work the audiometer here:
  left | right, f 1000, l 40, tone on, response on, output bone, tone off ..." ;;
  dsl|nal) steps="Test Menu, pick a client, New, New DSL/NAL Test; the DSL (or NAL) screen, START, STOP once a
curve is in; Save."
        case $model in Q3K) instrument_options="--state 23" ;; esac ;;
  recd) steps="Test Menu, pick a client, New, New DSL/NAL Test; Tools, Get RECD Measurement; Test, Write."
        case $model in Q9K|KL86) instrument_options="--unlevelled" ;; esac ;;
  redd) steps="Set the audiometer port to COM2 (Yarvix Communication Setup); then in the DSL/NAL test:
Tools, Get REDD Measurement; START Test; type 'unlevel' here when the program asks."
        audiometer_model=AU47 ;;
  q9k) steps="Test Menu, pick a client, New, New DSL/NAL Test; View, Settings: Signal Filter Yarvix; the DSL
screen, source DS ANSI; START opens the Q9K Curves window: tick CRV 1 to 3, Get Curves, close; Save.
The Q9K holds three hand-measured digital-speech curves." ;;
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
  # Its keyboard is this terminal (a background job would read nothing
  # otherwise); the second instrument of a road and a run without a terminal
  # get none.
  if [ -t 0 ] && [ -z "${keyboard_taken:-}" ]; then
    keyboard_taken=1
    # shellcheck disable=SC2086
    "$build/bin/yarvix-instrument" --model "$1" $2 <&0 >"$out" &
  else
    # shellcheck disable=SC2086
    "$build/bin/yarvix-instrument" --model "$1" $2 </dev/null >"$out" &
  fi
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
  echo "$model audiometer on $device (COM1); its keyboard is this terminal"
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
