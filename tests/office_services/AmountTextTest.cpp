#include <gtest/gtest.h>

#include "office/services/AmountText.h"

namespace orvalis::office {
namespace {

TEST(AmountText, TypedAmountsAreReadExactly) {
  const struct {
    const char* typed;
    std::optional<std::int64_t> amount;
  } cases[] = {{"123456.78", 1234567800},
               {"12.50", 125000},
               {"$ 20", 200000},
               {" 0.1 ", 1000},
               {".75", 7500},
               {"-3.5", -35000},
               {"0.0001", 1},
               {"", std::nullopt},
               {"$ ", std::nullopt},
               {"abc", std::nullopt},
               {"12a", std::nullopt},
               {"1.2.3", std::nullopt},
               {"1.00001", std::nullopt},
               {"99999999999999999999", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(parseAmount(c.typed), c.amount) << c.typed;
}

TEST(AmountText, StoredAmountsShowWithoutTrailingZeros) {
  EXPECT_EQ(amountText(125000), "12.5");
  EXPECT_EQ(amountText(200000), "20");
  EXPECT_EQ(amountText(1234567800), "123456.78");
  EXPECT_EQ(amountText(0), "0");
  EXPECT_EQ(amountText(-400000), "-40");
  EXPECT_EQ(amountText(-5), "-0.0005");
}

}  // namespace
}  // namespace orvalis::office
