#!/bin/sh
# Starts the simulated analyzer and the program pointed at it, for trying a
# coupler test by hand: Test Menu, Hearing Aids, New, ACIC Test, Start Test.
# Extra arguments go to yarvix-instrument (--model KL82, --test-data FILE, ...).
# Usage: sim/instruments/run-with-orvalis.sh [build-folder] [instrument options]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
out=$(mktemp)
"$build/bin/yarvix-instrument" --model KL82 "$@" >"$out" &
instrument=$!
trap 'kill "$instrument" 2>/dev/null; rm -f "$out"' EXIT INT TERM
for _ in 1 2 3 4 5 6 7 8 9 10; do
  [ -s "$out" ] && break
  sleep 0.2
done
device=$(head -n 1 "$out")
[ -n "$device" ] || { echo "yarvix-instrument did not start" >&2; exit 1; }
echo "analyzer on $device (COM1)"
TOVREX_COM1=$device "$build/bin/orvalis32"
