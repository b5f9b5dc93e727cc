#!/usr/bin/env bash
# Runs a command on an X display of its own: an Xvfb server that picks a
# free display number itself (-displayfd), reachable only through its local
# socket and a cookie of this run (xauth), stopped and cleaned away when the
# command ends. The command's exit status is the script's.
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
mkfifo "$work/display"
Xvfb -displayfd 3 -auth "$work/server" -nolisten tcp -screen 0 1280x800x24 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
exec 4< "$work/display"
if ! read -r -t 30 number <&4; then
  echo "run-on-x-display.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
exec 4<&-
xauth -q -f "$work/client" add ":$number" . "$cookie"

export DISPLAY=":$number" XAUTHORITY="$work/client" QT_QPA_PLATFORM=xcb
"$@"
