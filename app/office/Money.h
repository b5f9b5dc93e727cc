// Money of the office: amounts are stored as whole ten-thousandths of the
// currency unit, summed by the database exactly, brought to cents with a
// half going to the even cent, and shown in full ("-123456.77", "-60", "0").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "jet/Connection.h"

namespace orvalis::office {

// The exact sum of a money column over the rows a query selects: the query
// is "SELECT SUM(column) ..." with its values bound. Null and empty amounts
// add nothing; no row gives 0.
std::int64_t sumMoney(jet::Connection& db, std::string_view sumQuery, const jet::Params& params);

// Ten-thousandths to whole cents, a half cent going to the even cent.
std::int64_t toCents(std::int64_t tenThousandths);

// Cents as the account shows them: no thousands separators, no trailing
// zeros ("30.25", "-12.5", "-60", "0").
std::string centsText(std::int64_t cents);

// A client's account from the sums of their charges and payments.
struct Balance {
  std::int64_t chargesCents = 0;
  std::int64_t paymentsCents = 0;
  std::int64_t balanceCents() const { return paymentsCents - chargesCents; }
  bool owes() const { return chargesCents > paymentsCents; }
};

// The services charged to a client and the payments made, from `Services`
// and `Payments`.
Balance clientBalance(jet::Connection& db, std::int64_t cliCode);

}  // namespace orvalis::office
