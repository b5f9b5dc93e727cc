#include "link/BaudCodes.h"

#include <algorithm>
#include <array>

namespace orvalis {

namespace {

// The table's entries by rising rate: the ladder a rate climbs to find the
// code of the line that carries it.
constexpr std::array<BaudPair, kBaudTable.size()> risingRates() {
  std::array<BaudPair, kBaudTable.size()> ladder = kBaudTable;
  std::sort(ladder.begin(), ladder.end(), [](const BaudPair& a, const BaudPair& b) { return a.rate < b.rate; });
  return ladder;
}

constexpr std::array<BaudPair, kBaudTable.size()> kRisingRates = risingRates();

}  // namespace

std::int32_t getBaudFromCode(std::int32_t code) { return baudRateForCode(code).value_or(9600); }

std::int32_t lineCodeForRate(std::int32_t rate) {
  // The instruments run at 9600 bit/s or faster: slower table rates only name
  // what older settings files hold, and their lines are set to 9600.
  constexpr std::int32_t kSlowestLineRate = 9600;
  if (rate <= kSlowestLineRate) return kDefaultBaudCode;
  for (const BaudPair& entry : kRisingRates) {
    if (rate <= entry.rate) return entry.code;
  }
  return kDefaultBaudCode;
}

}  // namespace orvalis
