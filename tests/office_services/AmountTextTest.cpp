#include <gtest/gtest.h>

#include "office/services/AmountText.h"
#include "support/LanguageLocale.h"

namespace orvalis::office {
namespace {

TEST(AmountText, TypedAmountsAreReadExactly) {
  setOfficeNumberFormat({'.', ','});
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
  setOfficeNumberFormat({'.', ','});
  EXPECT_EQ(amountText(125000), "12.5");
  EXPECT_EQ(amountText(200000), "20");
  EXPECT_EQ(amountText(1234567800), "123456.78");
  EXPECT_EQ(amountText(0), "0");
  EXPECT_EQ(amountText(-400000), "-40");
  EXPECT_EQ(amountText(-5), "-0.0005");
}

// The office's number format: a comma locale reads "12,50" and "1.234,5"
// and shows "12,5". A group separator standing between groups of three is
// one in either format; the point keeps reading as the decimal separator
// only where the text cannot be read in the locale's own way and does not
// use the locale's decimal separator. A text that is none of these is
// refused, never guessed.
TEST(AmountText, AmountsFollowTheNumberFormatOfTheLocale) {
  const NumberFormat comma{',', '.'};
  const NumberFormat c{'.', ','};
  const struct {
    const char* typed;
    std::optional<std::int64_t> underComma;
    std::optional<std::int64_t> underC;
  } cases[] = {{"12,50", 125000, std::nullopt},
               {"12.50", 125000, 125000},
               {"1.500", 15000000, 15000},
               {"1,500", 15000, 15000000},
               {"1.500.000", 15000000000, std::nullopt},
               {"1,500,000", std::nullopt, 15000000000},
               {"0,005", 50, std::nullopt},
               {"0.005", 50, 50},
               {"0.500", 5000, 5000},
               {"012,345", 123450, std::nullopt},
               {"1.5000", 15000, 15000},
               {"1.234,5", 12345000, std::nullopt},
               {"1,234.5", std::nullopt, 12345000},
               {"1.234.567,25", 12345672500, std::nullopt},
               {"$ -0,75", -7500, std::nullopt},
               {",5", 5000, std::nullopt},
               {"1.23,4", std::nullopt, std::nullopt},
               {"12,34,5", std::nullopt, std::nullopt},
               {"1,2345", 12345, std::nullopt},
               {"1,23456", std::nullopt, std::nullopt},
               {"12.5.0", std::nullopt, std::nullopt},
               {",", std::nullopt, std::nullopt},
               {"12 50", std::nullopt, std::nullopt},
               {"abc", std::nullopt, std::nullopt}};
  for (const auto& t : cases) {
    EXPECT_EQ(parseAmount(t.typed, comma), t.underComma) << t.typed << " under a comma locale";
    EXPECT_EQ(parseAmount(t.typed, c), t.underC) << t.typed << " under the C locale";
  }
  EXPECT_EQ(amountText(125000, comma), "12,5");
  EXPECT_EQ(amountText(-5, comma), "-0,0005");
  EXPECT_EQ(amountText(200000, comma), "20");
  EXPECT_EQ(centsText(-1250, comma), "-12,5");
  EXPECT_EQ(centsText(3025, c), "30.25");
  // What is shown reads back as the same amount.
  for (std::int64_t amount : {1LL, 125000LL, -12345672500LL})
    EXPECT_EQ(parseAmount(amountText(amount, comma), comma), amount);
}

// French formatting groups thousands with a narrow no-break space, and a
// French keyboard or another program may give a no-break space or a plain
// one: each is the group separator of a language that groups with a blank.
TEST(AmountText, AFrenchAmountReadsEachBlankAsItsGroupSeparator) {
  orvalis::testing::LanguageLocale french(orvalis::testing::kFrenchLocale);
  ASSERT_TRUE(french.active());
  const NumberFormat format = numberFormatOfLocale(orvalis::testing::kFrenchLocale);
  ASSERT_EQ(format.decimal, ',');
  ASSERT_EQ(format.group, ' ');
  const NumberFormat c{'.', ','};
  const struct {
    const char* typed;
    std::optional<std::int64_t> underFrench;
  } cases[] = {{"1\u202F234,56", 12345600},    {"1\u00A0234,56", 12345600}, {"1 234,56", 12345600},
               {"12\u202F345\u202F678", 123456780000}, {"\u202F12,5\u00A0", 125000}, {"-1\u202F000", -10000000},
               {"1\u202F23,4", std::nullopt}, {"1\u202F234.56", std::nullopt},   {"1\u2009234", std::nullopt}};
  for (const auto& t : cases) {
    EXPECT_EQ(parseAmount(t.typed, format), t.underFrench) << t.typed;
    EXPECT_EQ(parseAmount(t.typed, c), std::nullopt) << t.typed << " groups with a comma in C";
  }
}

TEST(AmountText, TheCLocaleAndAMissingOneReadThePoint) {
  const NumberFormat c = numberFormatOfLocale("C");
  EXPECT_EQ(c.decimal, '.');
  const NumberFormat missing = numberFormatOfLocale("xx_NOWHERE.UTF-8");
  EXPECT_EQ(missing.decimal, '.');
  EXPECT_EQ(missing.group, ',');
}

// Stored amounts go through one conversion: integers as they are, reals
// from older files to the nearest ten-thousandth, anything else none.
TEST(AmountText, StoredAmountsAreConvertedByOneRoutine) {
  EXPECT_EQ(storedAmount(jet::Value(std::int64_t{125000})), 125000);
  EXPECT_EQ(storedAmount(jet::Value(124999.6)), 125000);
  EXPECT_EQ(storedAmount(jet::Value(-124999.6)), -125000);
  EXPECT_EQ(storedAmount(jet::Value()), std::nullopt);
  EXPECT_EQ(storedAmount(jet::Value(std::string("12.5"))), std::nullopt);
}

}  // namespace
}  // namespace orvalis::office
