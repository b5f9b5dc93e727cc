/*
 * Holds the link's shared records, each built on first use, and guards the baud code table behind
 * one index check.
 */
#include "link/LinkState.h"

#include "link/NeighbourState.h"
#include "shell/ShellTables.h"

namespace orvalis {

LinkState& linkState() {
  static LinkState state;
  return state;
}

namespace {

// Tests the table's own size as well as the port count, so a table shorter than nine entries is
// not read past its end.
bool isComPort(int portIndex) {
  return portIndex >= 0 && portIndex < comPortCount &&
         static_cast<std::size_t>(portIndex) < shellTables().baudCodePerPort.size();
}

}  // namespace

std::int32_t baudCodeOfPort(int portIndex) {
  if (!isComPort(portIndex)) return kDefaultBaudCode;
  return shellTables().baudCodePerPort[static_cast<std::size_t>(portIndex)];
}

void setBaudCodeOfPort(int portIndex, std::int32_t code) {
  if (isComPort(portIndex)) shellTables().baudCodePerPort[static_cast<std::size_t>(portIndex)] = code;
}

CaptureFlags& captureFlags() {
  static CaptureFlags flags;
  return flags;
}

AnsiSessionAnalyzer& ansiSessionAnalyzer() {
  static AnsiSessionAnalyzer record;
  return record;
}

}  // namespace orvalis
