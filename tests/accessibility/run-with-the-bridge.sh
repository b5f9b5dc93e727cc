#!/usr/bin/env bash
# Runs a program with Qt's accessibility bridge on, with no screen reader:
# on an X display and a private session bus of its own (as
# run-with-a-reader.sh), the accessibility bus started first, as a reader's
# client starts it, so that the bridge finds it and comes on.
#   run-with-the-bridge.sh PROGRAM [ARG...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--on-the-bus" ]; then
  shift
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress > /dev/null
  exec "$@"
fi
if [ $# -lt 1 ]; then
  echo "usage: run-with-the-bridge.sh PROGRAM [ARG...]" >&2
  exit 2
fi
for tool in dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" > /dev/null || { echo "run-with-the-bridge.sh: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
exec "$here/../program/run-on-x-display.sh" dbus-run-session -- "$0" --on-the-bus "$@"
