#!/usr/bin/env bash
# Runs a command under a window manager of its own on the X display it is
# given (run-on-x-display.sh makes one): openbox, a small one from Debian,
# which places windows, decides which one has the keyboard and answers the
# program's requests to bring one to the front, as a person's desktop does.
# The window manager ends with the command; the command's exit status is
# the script's.
#   run-on-x-display.sh with-a-window-manager.sh COMMAND [ARG...]
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: with-a-window-manager.sh COMMAND [ARG...]" >&2
  exit 2
fi
command -v openbox > /dev/null || { echo "with-a-window-manager.sh: openbox is missing (scripts/install-deps installs it)" >&2; exit 1; }
: "${DISPLAY:?with-a-window-manager.sh: no X display (run it under run-on-x-display.sh)}"

work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-window-manager.XXXXXX")
wm=
cleanup() {
  if [ -n "$wm" ]; then
    kill "$wm" 2> /dev/null || true
    wait "$wm" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Openbox says it manages the screen by running its start-up command.
mkfifo "$work/managing"
HOME="$work" XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" \
  openbox --sm-disable --startup "sh -c 'echo > \"$work/managing\"'" 2> "$work/openbox.log" &
wm=$!
exec 4< "$work/managing"
if ! read -r -t 30 _ <&4; then
  echo "with-a-window-manager.sh: openbox did not start:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi
exec 4<&-

status=0
"$@" || status=$?
exit "$status"
