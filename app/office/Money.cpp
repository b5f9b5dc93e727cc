/*
 * Reads stored amounts, rounds them to cents and writes them as text. For a client's balance the
 * database adds up the rows, sumMoney turns the result into an integer and toCents rounds it. The
 * number format is a single static object shared by all callers, filled from the environment's
 * locale on first use and replaced by setOfficeNumberFormat.
 */
#include "office/Money.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <locale>

namespace orvalis::office {

namespace {
NumberFormat& heldFormat() {
  static NumberFormat format = numberFormatOfLocale("");
  return format;
}
}  // namespace

NumberFormat numberFormatOfLocale(const char* name) {
  // A locale with ',' as decimal and a group byte above 127 ends up with ',' and '.'.
  NumberFormat format;
  try {
    const std::locale locale(name);  // the facet lives as long as its locale
    const auto& punct = std::use_facet<std::numpunct<char>>(locale);
    format.decimal = punct.decimal_point();
    format.group = punct.thousands_sep();
  } catch (const std::exception&) {
    return {};
  }
  // A locale without a separator of its own, or one that would read the
  // same character both ways, keeps the C form of the one it lacks.
  if (format.group == format.decimal || format.group == '\0' || static_cast<unsigned char>(format.group) > 127)
    format.group = format.decimal == ',' ? '.' : ',';
  return format;
}

const NumberFormat& officeNumberFormat() { return heldFormat(); }
// The reference given out by officeNumberFormat is to this same object, so its holders see the new
// format.
void setOfficeNumberFormat(NumberFormat format) { heldFormat() = format; }

std::optional<std::int64_t> storedAmount(const jet::Value& value) {
  if (value.isInteger()) return value.asInteger();
  if (value.isReal()) return static_cast<std::int64_t>(std::llround(value.asReal()));
  return std::nullopt;
}

std::int64_t sumMoney(jet::Connection& db, std::string_view sumQuery, const jet::Params& params) {
  // SUM over no rows is null, which storedAmount does not take as an amount, hence the 0.
  return storedAmount(db.scalar(sumQuery, params)).value_or(0);
}

std::int64_t toCents(std::int64_t tenThousandths) {
  // Division cuts toward zero, so 12450 gives 124 with rest 50 and stays at the even 124, while
  // 12550 gives 125 and moves to 126. For -12550 the step goes away from zero, to -126.
  std::int64_t cents = tenThousandths / 100;
  std::int64_t rest = tenThousandths % 100;  // same sign as the amount
  const std::int64_t away = tenThousandths < 0 ? -1 : 1;
  const std::int64_t half = std::llabs(rest);
  if (half > 50 || (half == 50 && (cents % 2) != 0)) cents += away;
  return cents;
}

std::string centsText(std::int64_t cents, const NumberFormat& format) {
  const bool negative = cents < 0;
  // One is added before the sign is turned, because the lowest 64-bit value has no positive
  // counterpart and negating it directly would overflow.
  const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
  std::string text = std::to_string(magnitude / 100);
  const unsigned fraction = static_cast<unsigned>(magnitude % 100);
  // So 5 gives "0.05", 1250 gives "12.5" and 6000 gives "60" with the point as separator.
  if (fraction != 0) {
    text += format.decimal;
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return negative ? "-" + text : text;
}

Balance clientBalance(jet::Connection& db, std::int64_t cliCode) {
  Balance b;
  // The typeof test keeps text and blobs out of the sum, in line with what storedAmount accepts.
  // Charges and payments are each rounded to cents before the balance subtracts them.
  b.chargesCents = toCents(sumMoney(db, "SELECT SUM(SerCharge) FROM Services WHERE CliCode = ? AND typeof(SerCharge) IN ('integer', 'real')", {jet::Value(cliCode)}));
  b.paymentsCents = toCents(sumMoney(db, "SELECT SUM(payAmount) FROM Payments WHERE CliCode = ? AND typeof(payAmount) IN ('integer', 'real')", {jet::Value(cliCode)}));
  return b;
}

}  // namespace orvalis::office
