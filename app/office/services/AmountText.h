// Money as the operator types it and as the account shows it: a typed amount
// is read exactly into ten-thousandths (no binary fractions on the way), and
// a stored amount is shown as a plain decimal without trailing zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalis::office {

// "12.50", "$ 20", "-3.5", ".75" -> ten-thousandths; blanks and a leading
// "$" are ignored. Letters, more than four decimals, an empty text or an
// amount past the column's range are no amount.
std::optional<std::int64_t> parseAmount(std::string_view text);

// Ten-thousandths as plain decimal text: 125000 -> "12.5", 200000 -> "20",
// 1234567800 -> "123456.78", -5 -> "-0.0005".
std::string amountText(std::int64_t tenThousandths);

}  // namespace orvalis::office
