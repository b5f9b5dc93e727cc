// Stored, measured and read numbers are written and read with a decimal
// point whatever language the process runs in: each conversion gives the
// same text and the same number under the C locale and under one that writes
// a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "decimal/DecimalText.h"
#include "jet/Value.h"
#include "print/RecordingPrinter.h"
#include "shell/IniSettings.h"
#include "shell/TextConversion.h"
#include "support/CommaLocale.h"

namespace orvalis {
namespace {

// A double as text that no locale touches: enough digits to tell two apart.
std::string exact(double value) { return decimal::format(value, 'g', 17); }
std::string exact(std::optional<double> value) { return value ? exact(*value) : "none"; }

struct Conversion {
  const char* what;
  std::function<std::string()> run;
  std::string expected;
};

std::vector<Conversion> conversions() {
  print::RecordedOperation text;
  text.x1 = 12.5;
  text.y1 = 815.25;
  text.text = "93.5";
  text.font.name = "Arial";
  text.font.size = 8.5;
  return {
      {"number text of a measured value", [] { return numberText(93.5); }, "93.5"},
      {"number text of a difference", [] { return numberText(112.3 - 77); }, "35.3"},
      {"number text in exponent form", [] { return numberText(2.5e-5); }, "2.5E-05"},
      {"single text", [] { return singleText(62.38f); }, "62.38"},
      {"format pattern", [] { return formatNumber(115.5, "##.##"); }, "115.5"},
      {"grouped format pattern", [] { return formatNumber(1234567.891, "#,##0.00"); }, "1,234,567.89"},
      {"half-to-even rounding", [] { return exact(roundHalfEven(12.25, 1)); }, exact(12.2)},
      {"rounding to hundredths", [] { return exact(roundHalfEven(62.375, 2)); }, exact(62.38)},
      {"reading an exponent", [] { return exact(parseNumber("0.935e2")); }, exact(93.5)},
      {"reading a point", [] { return exact(parseNumber(" 24.5 ")); }, exact(24.5)},
      {"a comma is no point", [] { return exact(parseNumber("24,5")); }, "none"},
      {"whole number of a half", [] { return std::to_string(toInt16("29.5").value_or(0)); }, "30"},
      {"single precision kept", [] { return exact(singlePrecisionValue(62.38)); }, exact(62.38)},
      {"settings value", [] { return IniValue(1.2).text(); }, "1.2"},
      {"office value as text", [] { return jet::Value(109.4).asText(); }, "109.4"},
      {"office text as number", [] { return exact(jet::Value(std::string("46.0")).asReal()); }, exact(46.0)},
      {"office text as whole number", [] { return std::to_string(jet::Value(std::string("93.5")).asInteger()); }, "94"},
      {"office text with a comma", [] { return exact(jet::Value(std::string("46,5")).asReal(-1)); }, exact(-1.0)},
      {"printed mark", [text] { return text.describe(); }, "text (12.5,815.25) \"93.5\" Arial 8.5pt"},
      {"fixed decimals", [] { return decimal::format(0.9, 'f', 2); }, "0.90"},
      {"front of a text", [] { return exact(decimal::readFront("1.25dB").value); }, exact(1.25)},
  };
}

TEST(NumbersInEveryLanguage, EachConversionGivesTheSameTextUnderADecimalComma) {
  const std::vector<Conversion> table = conversions();
  std::vector<std::string> underC;
  {
    const char* before = std::setlocale(LC_ALL, nullptr);
    const std::string kept = before ? before : "C";
    std::setlocale(LC_ALL, "C");
    for (const Conversion& c : table) underC.push_back(c.run());
    std::setlocale(LC_ALL, kept.c_str());
  }
  const testing::CommaLocale comma;
  ASSERT_TRUE(comma.active()) << testing::kCommaLocale << " is neither on this machine nor in the build folder";
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(underC[i], table[i].expected) << table[i].what << " under C";
    EXPECT_EQ(table[i].run(), table[i].expected) << table[i].what << " under " << testing::kCommaLocale;
  }
}

// What a person types stays in their language after the program has kept
// the C library's numbers in C as it starts: a German or Turkish workstation
// types a decimal comma into a grid, while printf still writes a point.
TEST(NumbersInEveryLanguage, TheWorkstationsMarkIsItsLanguagesAfterTheProgramsStart) {
  const struct {
    const char* language;
    char mark;
  } cases[] = {{"C", '.'}, {testing::kCommaLocale, ','}, {testing::kTurkishLocale, ','}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const testing::LanguageLocale language(c.language);
    ASSERT_TRUE(language.active()) << c.language << " is neither on this machine nor in the build folder";
    decimal::keepLibraryNumbersInC();
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ".");
    EXPECT_EQ(decimal::workstationDecimalMark(), c.mark);
  }
}

}  // namespace
}  // namespace orvalis
