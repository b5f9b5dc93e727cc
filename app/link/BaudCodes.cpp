#include "link/BaudCodes.h"

namespace orvalis {

std::int32_t getBaudFromCode(std::int32_t code) {
  for (const BaudTableEntry& entry : baudTable) {
    if (entry.code == code) return entry.rate;
  }
  return 9600;
}

std::int32_t lineCodeForRate(std::int32_t rate) {
  for (const BaudTableEntry& entry : baudTable) {
    if (rate <= entry.rate) return entry.code;
  }
  return defaultBaudCode;
}

}  // namespace orvalis
