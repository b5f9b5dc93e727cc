#include "link/LinkState.h"

#include "link/NeighbourState.h"

namespace orvalis {

LinkState& linkState() {
  static LinkState state;
  return state;
}

std::int32_t baudCodeOfPort(int portIndex) {
  if (portIndex < 0 || portIndex >= comPortCount) return defaultBaudCode;
  return linkState().baudCodes[static_cast<std::size_t>(portIndex)];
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
