#include "shell/ShellState.h"

namespace orvalis {

ShellState& shellState() {
  static ShellState state;
  return state;
}

}  // namespace orvalis
