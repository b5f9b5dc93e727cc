/*
 * Holds the one flag object all callers share.
 */
#include "shell/graph/GraphModels.h"

namespace orvalis {

// Built on first call, both flags false.
GraphEventFlags& graphEventFlags() {
  static GraphEventFlags flags;
  return flags;
}

}  // namespace orvalis
