/*
 * Shares one changeable hand-over record among all callers.
 */
#include "shell/startup/WindowHandOver.h"

namespace orvalis {

WindowHandOver& windowHandOver() {
  // Made on first call, then kept.
  static WindowHandOver handOver;
  return handOver;
}

}  // namespace orvalis
