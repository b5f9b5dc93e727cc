// Names fold A to Z alone and typed text every letter, the same in every
// language: the tests run on a Turkish workstation, where the C library's
// own tolower leaves "I" as it is.
#include <gtest/gtest.h>

#include <algorithm>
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
               {"ÇELIK", "çelik"},  // "I" folds to "i" here as everywhere
               // The Turkish i's are one letter with I and i: what a clerk
               // types in Istanbul finds what one typed in Berlin.
               {"İSMAİL Yılmaz", "ismail yilmaz"},
               {"Işık IŞIK ışık", "işik işik işik"},
               {"İstanbul ısı", "istanbul isi"},
               {"Straße STRAẞE ẞ", "strasse strasse ss"},
               {"ΣΟΦΊΑ", "σοφία"},
               {"Kelvin \u212A", "kelvin \u212A"},  // no other letter beyond A to Z folds into them
               {"a\xC3", "a\xC3"},                 // a cut character stays as it is
               {"\xFF\xFEZ", "\xFF\xFEz"},
               {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(letters::foldCase(c.typed), c.folded) << c.typed;
    EXPECT_EQ(letters::foldCase(c.folded), c.folded) << "folded twice: " << c.folded;
  }
  // NOCASE compares a text as the folding does only where no other letter
  // folds into its own.
  for (const char* same : {"Anna", "LEE", "O'Connor", "100%", ""}) EXPECT_TRUE(letters::foldsAsNocase(same)) << same;
  for (const char* other : {"ismail", "YILMAZ", "Strasse", "Dubois", "Çelik"})
    EXPECT_FALSE(letters::foldsAsNocase(other)) << other;
}

TEST(LetterCase, EveryCaseOfALetterIsOneOfItsVariants) {
  const struct {
    const char* letter;
    std::vector<std::string> variants;
  } cases[] = {{"é", {"é", "É"}}, {"É", {"É", "é"}},          {"σ", {"σ", "Σ", "ς"}},     {"ß", {"ß", "ẞ"}},
               {"a", {"a", "A"}}, {"ı", {"ı", "i", "I", "İ"}}, {"I", {"I", "i", "ı", "İ"}}, {"€", {"€"}}};
  for (const auto& c : cases) {
    const utf8::Character ch = utf8::characterAt(c.letter, 0);
    auto variants = letters::caseVariants(ch.codePoint);
    EXPECT_EQ(variants, c.variants) << c.letter;
    for (const std::string& v : variants) EXPECT_EQ(letters::foldCase(v), letters::foldCase(c.letter)) << v;
  }
}

// The spellings of a text are every text that folds to it, A to Z in small
// letters (the database's NOCASE takes the capitals): each stored form of
// a name is one of them, letter case of A to Z aside, and each of them
// folds to the name. With `beginning` they begin every text whose folding
// begins with the name; past the limit they spell less of it, still
// beginning every such text.
TEST(LetterCase, SpellingsOfATextAreEveryTextThatFoldsToIt) {
  const struct {
    const char* typed;
    std::vector<std::string> stored;  // texts that fold as the typed one does, or begin so
    bool beginning;
    std::size_t spellings;
  } cases[] = {
      {"ismail", {"İsmail", "İSMAİL", "ISMAIL", "ısmaıl", "Ismail"}, false, 9},
      {"ışık", {"Işık", "IŞIK", "işik", "ışik"}, false, 18},
      {"yilmaz", {"Yılmaz", "YILMAZ", "Yilmaz"}, false, 3},
      {"STRASSE", {"Straße", "STRAẞE", "Strasse"}, false, 3},
      {"sss", {"sß", "ßs", "SSS"}, false, 5},
      {"élodie", {"Élodie", "ÉLODİE", "élodie"}, false, 6},
      {"stras", {"Straße", "Strasse", "STRASBOURG"}, true, 3},
      {"çel", {"Çelik", "ÇELİKTEN", "çelebi"}, true, 2},
  };
  auto beginsWithOne = [](const std::string& stored, const std::vector<std::string>& spelt) {
    const std::string lower = names::lowerName(stored);
    return std::any_of(spelt.begin(), spelt.end(), [&](const std::string& s) { return lower.rfind(s, 0) == 0; });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const letters::Spellings s = letters::spellingsOf(c.typed, 100, c.beginning);
    EXPECT_TRUE(s.whole);
    EXPECT_EQ(s.texts.size(), c.spellings);
    for (const std::string& spelt : s.texts) {
      if (!c.beginning) {
        EXPECT_EQ(letters::foldCase(spelt), letters::foldCase(c.typed)) << spelt;
      }
      EXPECT_EQ(spelt, names::lowerName(spelt)) << spelt;
    }
    for (const std::string& stored : c.stored) {
      if (c.beginning)
        EXPECT_TRUE(beginsWithOne(stored, s.texts)) << stored;
      else
        EXPECT_NE(std::find(s.texts.begin(), s.texts.end(), names::lowerName(stored)), s.texts.end()) << stored;
    }
  }
  // Beyond the limit the spellings cover the beginning only: "iiiiii" has
  // 729 spellings, of which no more than ten are named.
  const letters::Spellings few = letters::spellingsOf("iiiiii", 10);
  EXPECT_FALSE(few.whole);
  EXPECT_LE(few.texts.size(), 10u);
  for (const char* stored : {"İıIiİı", "iiiiii", "ıııııı"})
    EXPECT_TRUE(beginsWithOne(stored, few.texts)) << stored;
  EXPECT_FALSE(letters::spellingsOf("i", 2).whole);
  EXPECT_EQ(letters::spellingsOf("i", 2).texts, std::vector<std::string>{""});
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

// A name typed without its marks reads as the name with them: a client
// respelled for a keyboard without them is still known by the letters.
TEST_F(TurkishWorkstation, NamesReadWithoutTheirMarks) {
  const struct {
    const char* typed;
    const char* read;
  } cases[] = {{"Jürgen Groß", "jurgen gross"},
               {"JURGEN GROSS", "jurgen gross"},
               {"Åsa ÖBERG", "asa oberg"},
               {"Élodie Lefèvre-Çelik", "elodie lefevre-celik"},
               {"İsmail Yılmaz", "ismail yilmaz"},
               {"Ǘ", "u"},                        // a mark on a marked letter
               {"Ju\u0308rgen", "jurgen"},       // the mark written apart
               {"Søren Łukasz Æsir", "søren łukasz æsir"},  // letters of their own stay
               {"Σοφία", "σοφια"},
               {"a\xC3", "a\xC3"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(letters::withoutMarks(c.typed), c.read) << c.typed;
}

}  // namespace
}  // namespace orvalis::testing
