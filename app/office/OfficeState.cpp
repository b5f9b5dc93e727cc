/*
 * Each accessor hands out one shared object, built on its first call.
 */
#include "office/OfficeState.h"

namespace orvalis::office {

OfficeState& officeState() {
  static OfficeState state;
  return state;
}

OfficeLinks& officeLinks() {
  static OfficeLinks links;
  return links;
}

}  // namespace orvalis::office
