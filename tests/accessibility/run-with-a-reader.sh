#!/usr/bin/env bash
# Runs the screen-reader check on a machine of its own making: an X display
# (run-on-x-display.sh) and a private session bus (dbus-run-session), on
# which the accessibility bus starts when the program's bridge asks for it;
# both end with the check. Nothing of the desktop the test runs from is used.
#   run-with-a-reader.sh PYTHON CHECKER PROGRAM
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: run-with-a-reader.sh PYTHON CHECKER PROGRAM" >&2
  exit 2
fi
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" > /dev/null || { echo "run-with-a-reader.sh: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
here=$(cd "$(dirname "$0")" && pwd)
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
exec "$here/../program/run-on-x-display.sh" dbus-run-session -- "$1" "$2" "$3"
