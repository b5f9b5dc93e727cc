#!/bin/sh
# Starts the simulated instrument for one road and the program pointed at it,
# and says what to do in the program to take that road.
#
# Usage: sim/instruments/run-with-orvalis.sh [-b build-folder] [--check] MODEL KIND [instrument options]
#   MODEL  Q9K, KL82, KL86, Q3K, Q5K, AU47 or AU49
#   KIND   acic, ansi87, ansi96, ansi92, iec, jis, response, live, panel, session,
#          directional, audiometer, dsl, nal, recd, redd, q9k
# Extra options go to yarvix-instrument (--version N, --test-data FILE, ...).
# --check runs the ansi96 road itself, offscreen, in a brand-new program folder,
# to a stored test and exits with its outcome (what CI runs); without it the
# program opens for you on your program folder ($ORVALIS_HOME, else
# ~/.local/share/orvalis).
#
# The instrument goes on the COM port the program folder keeps for it: a
# brand-new folder keeps the analyzer and the audiometer both on COM2. The
# ports are changed in the program under Settings > Communication >
# YARVIX Communication Setup ("Analyzer Port", "Audiometer Port").
set -eu
build=build
check=
while [ $# -gt 0 ]; do
  case $1 in
    -b) build=$2; shift 2 ;;
    --check) check=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { sed -n '5,17p' "$0" >&2; exit 2; }
model=$1
kind=$2
shift 2

# The port (1 to 9) the program will use for a device, read as its start
# reads it: a folder without settings, or whose "Com Ports" section lacks
# "Audiometer Port", gets both ports written as 2; an empty "Analyzer Port"
# becomes 1, and so does any value outside 1 to 9.
program_folder=${ORVALIS_HOME:-${HOME:-/tmp}/.local/share/orvalis}
settings=$program_folder/NOAHModule/Orvalis290S.ini
stored_port() {
  [ -f "$settings" ] || return 0
  awk -v want="$1" '
    /^[ \t]*\[/ { section = tolower($0); gsub(/^[ \t]+|[ \t\r]+$/, "", section); inside = (section == "[com ports]"); next }
    inside && index($0, "=") {
      key = substr($0, 1, index($0, "=") - 1); value = substr($0, index($0, "=") + 1)
      gsub(/^[ \t]+|[ \t\r]+$/, "", key); gsub(/^[ \t]+|[ \t\r]+$/, "", value)
      if (tolower(key) == tolower(want)) { print value; exit }
    }' "$settings"
}
port_in_use() {
  if [ -n "$check" ] || [ -z "$(stored_port "Audiometer Port")" ]; then
    echo 2
    return
  fi
  case $(stored_port "$1") in
    [1-9]) stored_port "$1" ;;
    *) echo 1 ;;
  esac
}

analyzer_port=$(port_in_use "Analyzer Port")
audiometer_port=$(port_in_use "Audiometer Port")
audiometer_model=
instrument_options=
setup="Settings > Communication > YARVIX Communication Setup"
case $kind in
  acic) steps="Test Menu; on the Hearing Aids tab pick an aid, New, ACIC Test; in the ACIC window Tools > Start New Test
(the program steps the analyzer through the sequence), then File > Save." ;;
  ansi87|ansi96)
    if [ "$kind" = ansi87 ]; then item="ANSI 87 Test"; instrument_options="--state 2"; else item="ANSI 96 Test"; fi
    steps="Test Menu; on the Hearing Aids tab pick an aid, New, ACIC Test: window I (\"Orvalis - ACIC Sequence\")
opens. Back in the test menu New, $item: the program's test kind becomes that ANSI edition and
the ANSI session window opens in front (its Get, Level and Run take the guided session: the
'session' road). Switch back to window I, choose Tools > Get Current Test, then File > Save." ;;
  ansi92) steps="Test Menu; on the Hearing Aids tab pick an aid, New, ANSI 92 Test; Tools > Start New Test
(or Get Current Test), then File > Save." ;;
  iec) steps="Test Menu; on the Hearing Aids tab pick an aid, New, IEC Test; Tools > Start New Test, then File > Save." ;;
  jis) steps="Test Menu; on the Hearing Aids tab pick an aid, New, JIS Test; Tools > Start New Test, then File > Save." ;;
  response) steps="Test Menu; on the Hearing Aids tab pick an aid, New, Response Curves; Tools > Get Curves,
then File > Save." ;;
  live) steps="Test Menu; on the Hearing Aids tab pick an aid, New, Response Curves; press Connect (the
curve follows the analyzer), press it again to keep the reading, then File > Save." ;;
  panel) steps="Test Menu; on the Hearing Aids tab pick an aid, New; in the Hearing Aid Tests window Open > Control Panel;
START, then STOP once curves are marked; F9 saves the marked curves." ;;
  session) steps="Test Menu; on the Hearing Aids tab pick an aid, New, ANSI 96 Test (or ANSI 87 Test); in the ANSI
session window press Run, answer Yes to level the analyzer when asked, Continue at each prompt;
then File > Save.
Type 'unlevel' here first to have the chamber levelled." ;;
  directional) steps="Test Menu; on the Hearing Aids tab pick an aid, New, Coupler Directional Test; Tools > Get Polar
Test, then File > Save." ;;
  audiometer) steps="Test Menu; on the Clients tab pick a client, New; in the Client Tests window
Tools > New Audiometric Test; press Connect. Work the
audiometer here: left | right, f 1000, l 40, tone on, response on, output bone, tone off ...
then File > Save." ;;
  dsl|nal) steps="Test Menu; on the Clients tab pick a client, New; in the Client Tests window
Tools > New DSL/NAL Test; on the DSL (or NAL) screen
press START, then STOP once a curve is in; File > Save."
        case $model in Q3K) instrument_options="--state 23" ;; esac ;;
  recd) steps="Test Menu; on the Clients tab pick a client, New; in the Client Tests window
Tools > New DSL/NAL Test; Tools > Get RECD Measurement;
Test, then Write; File > Save."
        case $model in Q9K|KL86) instrument_options="--unlevelled" ;; esac ;;
  redd) steps="Test Menu; on the Clients tab pick a client, New; in the Client Tests window
Tools > New DSL/NAL Test; Tools > Get REDD Measurement;
START Test; type 'unlevel' here when the program asks; Write REDD; File > Save."
        audiometer_model=AU47 ;;
  q9k) steps="Test Menu; on the Clients tab pick a client, New; in the Client Tests window
Tools > New DSL/NAL Test; View > Settings: Signal Filter
Yarvix; on the DSL screen choose the source DS ANSI; START opens the Q9K Curves window: tick
CRV 1 to 3, Get Curves, close it; File > Save.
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
  echo "$model audiometer on $device as COM$audiometer_port (the program's Audiometer Port); its keyboard is this terminal"
  export "TOVREX_COM$audiometer_port=$device"
else
  echo "$model analyzer on $device as COM$analyzer_port (the program's Analyzer Port)"
  export "TOVREX_COM$analyzer_port=$device"
fi
if [ -n "$audiometer_model" ] && [ "$kind" != audiometer ]; then
  # The two share no port: when the folder keeps both on one (a brand-new
  # folder keeps both on COM2), the audiometer takes another, which the
  # operator chooses once in the communication set-up.
  port=$audiometer_port
  if [ "$port" = "$analyzer_port" ]; then
    if [ "$analyzer_port" = 1 ]; then port=2; else port=1; fi
    steps="First, in $setup, choose \"COM Port - $port\" under Audiometer Port and close the window.
$steps"
  fi
  start_instrument "$audiometer_model" ""
  echo "$audiometer_model audiometer on $device as COM$port (the program's Audiometer Port)"
  export "TOVREX_COM$port=$device"
fi

if [ -n "$check" ]; then
  [ "$kind" = ansi96 ] || { echo "--check runs the ansi96 road only" >&2; exit 2; }
  QT_QPA_PLATFORM=offscreen "$build/bin/orvalis-road-check" ansi96
  exit $?
fi
echo "Program folder: $program_folder (ports: $setup)"
echo "A brand-new office has no client and no aid: make them first in the Office Manager, as the README's
\"A first day\" says (Data Entry, Office Manager: a manufacturer, a hearing-aid model with one aid, a client
who is given that aid)."
echo "$steps"
"$build/bin/orvalis32"
