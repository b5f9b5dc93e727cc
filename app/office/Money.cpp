#include "office/Money.h"

#include <cmath>
#include <cstdlib>

namespace orvalis::office {

std::int64_t sumMoney(jet::Connection& db, std::string_view sumQuery, const jet::Params& params) {
  jet::Value sum = db.scalar(sumQuery, params);
  if (sum.isNull()) return 0;
  if (sum.isReal()) return static_cast<std::int64_t>(std::llround(sum.asReal()));
  return sum.asInteger();
}

std::int64_t toCents(std::int64_t tenThousandths) {
  std::int64_t cents = tenThousandths / 100;
  std::int64_t rest = tenThousandths % 100;  // same sign as the amount
  const std::int64_t away = tenThousandths < 0 ? -1 : 1;
  const std::int64_t half = std::llabs(rest);
  if (half > 50 || (half == 50 && (cents % 2) != 0)) cents += away;
  return cents;
}

std::string centsText(std::int64_t cents) {
  const bool negative = cents < 0;
  const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
  std::string text = std::to_string(magnitude / 100);
  const unsigned fraction = static_cast<unsigned>(magnitude % 100);
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return negative ? "-" + text : text;
}

Balance clientBalance(jet::Connection& db, std::int64_t cliCode) {
  Balance b;
  b.chargesCents = toCents(sumMoney(db, "SELECT SUM(SerCharge) FROM Services WHERE CliCode = ? AND typeof(SerCharge) IN ('integer', 'real')", {jet::Value(cliCode)}));
  b.paymentsCents = toCents(sumMoney(db, "SELECT SUM(payAmount) FROM Payments WHERE CliCode = ? AND typeof(payAmount) IN ('integer', 'real')", {jet::Value(cliCode)}));
  return b;
}

}  // namespace orvalis::office
