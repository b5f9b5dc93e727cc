// Names fold A to Z alone and typed text every letter, the same in every
// language: the tests run on a Turkish workstation, where the C library's
// own tolower leaves "I" as it is.
#include <gtest/gtest.h>

#include <cctype>

#include "support/LanguageLocale.h"
#include "textcase/LetterCase.h"
#include "textcase/NameCase.h"
#include "textcase/Utf8.h"

namespace orvalis::testing {
namespace {

class TurkishWorkstation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(turkish.active());
    // The language really is one whose "I" is not the capital of "i".
    ASSERT_NE(std::tolower(static_cast<unsigned char>('I')), 'i');
  }
  LanguageLocale turkish{kTurkishLocale};
};

TEST_F(TurkishWorkstation, NamesFoldAToZAlone) {
  EXPECT_TRUE(names::sameName("CLIENT.DBF", "client.dbf"));
  EXPECT_TRUE(names::sameName("SERIAL", "serial"));
  EXPECT_FALSE(names::sameName("SERIAL", "serials"));
  EXPECT_FALSE(names::sameName("Émile", "émile"));  // names beyond A to Z are spelt as they stand
  EXPECT_EQ(names::lowerName("INSTRS.DBF"), "instrs.dbf");
  EXPECT_EQ(names::upperName("Dec.bmp"), "DEC.BMP");
  EXPECT_EQ(names::upperName("ıi"), "ıI");
}

TEST_F(TurkishWorkstation, TypedTextFoldsEveryLetter) {
  const struct {
    const char* typed;
    const char* folded;
  } cases[] = {{"ÉLODIE Dubois-Lefèvre", "élodie dubois-lefèvre"},
               {"Zoë ÅNGSTRÖM", "zoë ångström"},
               {"ÇELIK", "çelik"},           // "I" folds to "i" here as everywhere
               {"İstanbul ısı", "İstanbul ısı"},  // the dotted capital and the dotless small stay
               {"ΣΟΦΊΑ", "σοφία"},
               {"ẞ", "ß"},
               {"Kelvin \u212A", "kelvin \u212A"},  // no letter beyond A to Z folds into them
               {"a\xC3", "a\xC3"},                 // a cut character stays as it is
               {"\xFF\xFEZ", "\xFF\xFEz"},
               {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(letters::foldCase(c.typed), c.folded) << c.typed;
    EXPECT_EQ(letters::foldCase(c.folded), c.folded) << "folded twice: " << c.folded;
  }
  EXPECT_TRUE(letters::onlyAscii("Dubois-Lef"));
  EXPECT_FALSE(letters::onlyAscii("Dubois-Lefè"));
}

TEST(LetterCase, EveryCaseOfALetterIsOneOfItsVariants) {
  const struct {
    const char* letter;
    std::vector<std::string> variants;
  } cases[] = {{"é", {"é", "É"}}, {"É", {"É", "é"}}, {"σ", {"σ", "Σ", "ς"}}, {"ß", {"ß", "ẞ"}},
               {"a", {"a", "A"}}, {"ı", {"ı"}},        {"€", {"€"}}};
  for (const auto& c : cases) {
    const utf8::Character ch = utf8::characterAt(c.letter, 0);
    auto variants = letters::caseVariants(ch.codePoint);
    EXPECT_EQ(variants, c.variants) << c.letter;
    for (const std::string& v : variants) EXPECT_EQ(letters::foldCase(v), letters::foldCase(c.letter)) << v;
  }
}

// Every character written reads back as itself; bytes that are no whole
// character read as themselves, one at a time.
TEST(Utf8, CharactersReadBackAndBrokenBytesAreNoCharacters) {
  for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) {
    std::string text;
    utf8::append(text, c);
    const utf8::Character read = utf8::characterAt(text, 0);
    EXPECT_EQ(read.codePoint, c);
    EXPECT_EQ(read.length, text.size());
    EXPECT_TRUE(utf8::isValid(text));
  }
  for (const char* broken : {"\x80", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ab\xE2\x82"}) {
    EXPECT_FALSE(utf8::isValid(broken)) << broken;
    const std::string_view text(broken);
    const std::size_t at = text.find_first_of("\x80\xC0\xC3\xE2\xED\xF4");
    EXPECT_EQ(utf8::characterAt(text, at).length, 1u);
  }
}

}  // namespace
}  // namespace orvalis::testing
