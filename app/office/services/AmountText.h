// Money as the operator types it and as the account shows it: a typed amount
// is read exactly into ten-thousandths (no binary fractions on the way), in
// the office's number format, and a stored amount is shown as a plain
// decimal without trailing zeros in that format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "office/Money.h"

namespace orvalis::office {

// "12.50", "$ 20", "-3.5", ".75" -> ten-thousandths; blanks and a leading
// "$" are ignored. The format's decimal separator reads the fraction and its
// thousands separator groups the whole part where it stands between groups
// of three ("1.234,5" and "1.500" in a comma locale, "1,234.5" and "1,500"
// in the C one); where the format groups with a blank (French), the narrow
// no-break space and the no-break space group too. A text the format cannot
// read and that does not use its decimal separator may still use the point
// for it ("12.50" everywhere).
// Letters, groups that are not three digits or that begin with a zero
// ("0,005"), more than four decimals, an empty text or an amount past the
// column's range are no amount: refused, never guessed.
std::optional<std::int64_t> parseAmount(std::string_view text, const NumberFormat& format = officeNumberFormat());

// Ten-thousandths as plain decimal text with the format's decimal
// separator: 125000 -> "12.5" ("12,5"), 200000 -> "20", 1234567800 ->
// "123456.78", -5 -> "-0.0005".
std::string amountText(std::int64_t tenThousandths, const NumberFormat& format = officeNumberFormat());

}  // namespace orvalis::office
