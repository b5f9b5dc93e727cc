#!/usr/bin/env bash
# Runs the screen-reader check on a machine of its own making: an X display
# (run-on-x-display.sh) and a private session bus (dbus-run-session), on
# which the accessibility bus starts when the program's bridge asks for it;
# both end with the check. Nothing of the desktop the test runs from is used.
# With --window-manager first, a window manager of the test's own runs on
# the display too (with-a-window-manager.sh). Window names after the program
# limit the check to those windows.
#   run-with-a-reader.sh [--window-manager] PYTHON CHECKER PROGRAM [WINDOW...]
set -euo pipefail

manager=()
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--window-manager" ]; then
  manager=("$here/../program/with-a-window-manager.sh")
  shift
fi
if [ $# -lt 3 ]; then
  echo "usage: run-with-a-reader.sh [--window-manager] PYTHON CHECKER PROGRAM [WINDOW...]" >&2
  exit 2
fi
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" > /dev/null || { echo "run-with-a-reader.sh: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
exec "$here/../program/run-on-x-display.sh" "${manager[@]}" dbus-run-session -- "$@"
