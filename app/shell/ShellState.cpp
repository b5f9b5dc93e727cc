/*
 * Owns two process-wide records as function-local statics, each built on its first call and
 * returned by reference.
 */
#include "shell/ShellState.h"

namespace orvalis {

ShellState& shellState() {
  static ShellState state;
  return state;
}

}  // namespace orvalis

#include "shell/ReportHeaderGlobals.h"

namespace orvalis {

ReportHeaderGlobals& reportHeaderGlobals() {
  static ReportHeaderGlobals globals;
  return globals;
}

}  // namespace orvalis
