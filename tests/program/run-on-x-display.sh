#!/usr/bin/env bash
# Runs a command on an X display of its own: an Xvfb server on a free display
# number, reachable only through its local socket and a cookie of this run
# (xauth), stopped and cleaned away when the command ends. The command's exit
# status is the script's. The server is never reset: by default an X server
# starts afresh each time its last client leaves, and while it does, a
# client connecting is turned away (the accessibility bus's launcher opens
# the display and leaves it just as the program under test connects).
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: run-on-x-display.sh COMMAND [ARG...]" >&2
  exit 2
fi
for tool in Xvfb xauth; do
  command -v "$tool" > /dev/null || { echo "run-on-x-display.sh: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-x-display.XXXXXX")
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2> /dev/null || true
    wait "$xvfb" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes the cookie whatever its display number turns out to be.
: > "$work/server"
: > "$work/client"
xauth -q -f "$work/server" add :0 . "$cookie"
# Tests that run at once each start a server. Left to choose (-displayfd),
# every server takes the lowest free number, the very number a server of a
# test just ending is giving up, and a new server could report that number
# and then find it still held and stop. So each run starts from a number of
# its own in a wide range and takes the next where one is held; a server
# reports its number (-displayfd) once it answers there, and one that stops
# first reports nothing.
start_server() {
  rm -f "$work/display"
  mkfifo "$work/display"
  Xvfb ":$1" -displayfd 3 -auth "$work/server" -nolisten tcp -noreset -screen 0 1280x800x24 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb=$!
  exec 4< "$work/display"
  local started=0
  if read -r -t 30 number <&4 && [ "$number" = "$1" ]; then started=1; fi
  exec 4<&-
  if [ $started -eq 0 ]; then
    kill "$xvfb" 2> /dev/null || true
    wait "$xvfb" 2> /dev/null || true
    xvfb=
    return 1
  fi
}
first=$(( 100 + $$ % 800 * 8 ))
number=
for (( candidate = first; candidate < first + 64; candidate++ )); do
  [ -e "/tmp/.X$candidate-lock" ] && continue
  start_server "$candidate" && break
done
if [ -z "$xvfb" ]; then
  echo "run-on-x-display.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
xauth -q -f "$work/client" add ":$number" . "$cookie"

export DISPLAY=":$number" XAUTHORITY="$work/client" QT_QPA_PLATFORM=xcb
"$@"
