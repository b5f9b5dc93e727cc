// Money of the office: amounts are stored as whole ten-thousandths of the
// currency unit, summed by the database exactly, brought to cents with a
// half going to the even cent, and shown in full ("-123456.77", "-60", "0").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "jet/Connection.h"

namespace orvalis::office {

// The exact sum of a money column over the rows a query selects: the query
// is "SELECT SUM(column) ..." with its values bound. Null and empty amounts
// add nothing; no row gives 0.
std::int64_t sumMoney(jet::Connection& db, std::string_view sumQuery, const jet::Params& params);

// The office's number format: the decimal and thousands separators of the
// locale the program runs in ("12,50" where the locale writes it so).
// Amounts are read and shown with it; the point is always read as well.
struct NumberFormat {
  char decimal = '.';
  char group = ',';
};
// The separators of a named locale ("" for the one the environment names);
// the C form when the locale is not installed.
NumberFormat numberFormatOfLocale(const char* name);
// Read from the environment's locale on first use.
const NumberFormat& officeNumberFormat();
void setOfficeNumberFormat(NumberFormat format);

// The one conversion of a stored amount into ten-thousandths: an integer as
// it is, a real (older or imported rows) to the nearest one; null, text and
// blobs are no amount.
std::optional<std::int64_t> storedAmount(const jet::Value& value);

// Ten-thousandths to whole cents, a half cent going to the even cent.
std::int64_t toCents(std::int64_t tenThousandths);

// Cents as the account shows them: no thousands separators, no trailing
// zeros ("30.25", "-12.5", "-60", "0"), with the format's decimal separator.
std::string centsText(std::int64_t cents, const NumberFormat& format = officeNumberFormat());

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
// The tables a balance is reckoned from, which a window showing one follows.
inline std::vector<std::string> balanceTables() { return {"Services", "Payments"}; }

}  // namespace orvalis::office
