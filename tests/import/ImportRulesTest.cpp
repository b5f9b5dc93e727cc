// The small rules of the older-program import, as tables: address lines,
// name splits, social-security codes, hexadecimal flag texts, curve kinds,
// point layouts and the old test types.
#include <gtest/gtest.h>

#include "import/older/AddressParsing.h"
#include "import/older/AidTestImport.h"
#include "import/older/AudiogramImport.h"
#include "import/older/ClientImport.h"
#include "import/older/CurveImport.h"
#include "import/older/ImportSteps.h"
#include "jet/Value.h"

namespace orvalis::testing {
namespace {

using namespace orvalis::import;

// The ZIP is found on its own, so it survives when the rest can't be divided. Without a two-letter
// state after some city text, the whole line stays in the street and city and state stay empty, as
// in "123 MAIN STREET BOSTON 02134" and "MA 02134".
TEST(ImportRulesTest, AddressLinesSplitIntoStreetCityStateAndZip) {
  struct Case {
    const char* text;
    const char* street;
    const char* city;
    const char* state;
    const char* zip;
  };
  // Without a comma between street and city, only the last word before the state is taken as the
  // city: "12 MAIN ST MT. VERNON, WA" gives "VERNON" and leaves "MT." in the street. A comma
  // there, or no street at all, keeps "SAN JOSE" whole.
  const Case cases[] = {
      {"123 MAIN ST BOSTON, MA 02134", "123 MAIN ST", "BOSTON", "MA", "02134"},
      {"45 OAK AVE, SAN JOSE, CA 95112", "45 OAK AVE", "SAN JOSE", "CA", "95112"},
      {"45 OAK AVE, SAN JOSE, CA 95112  ", "45 OAK AVE", "SAN JOSE", "CA", "95112"},
      {"SAN JOSE, CA 95112", "", "SAN JOSE", "CA", "95112"},
      {"san jose, ca 95112", "", "san jose", "ca", "95112"},
      {"12 MAIN ST MT. VERNON, WA 98273", "12 MAIN ST MT.", "VERNON", "WA", "98273"},
      {"PO BOX 12345 BOSTON, MA 02134", "PO BOX 12345", "BOSTON", "MA", "02134"},
      {"123 MAIN ST BOSTON, MA 021341234", "123 MAIN ST BOSTON, MA 021341234", "", "", "021341234"},
      {"123 MAIN STREET BOSTON 02134", "123 MAIN STREET BOSTON 02134", "", "", "02134"},
      {"MA 02134", "MA 02134", "", "", "02134"},
      {"BOSTON", "BOSTON", "", "", ""},
      {"   ", "", "", "", ""},
      {"1 ELM ST BOSTON MA 02134", "1 ELM ST", "BOSTON", "MA", "02134"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ClientAddressParts parts = parseClientAddress(c.text);
    EXPECT_EQ(parts.street, c.street);
    EXPECT_EQ(parts.city, c.city);
    EXPECT_EQ(parts.state, c.state);
    EXPECT_EQ(parts.zip, c.zip);
  }
}

// A comma outranks a blank: "Doe, Mary Ann" is read last name first, while "Mary Ann Doe" breaks
// after "Mary" and leaves "Ann Doe" as the last name.
TEST(ImportRulesTest, NamesSplitAtTheCommaOrTheFirstBlank) {
  struct Case {
    const char* name;
    const char* first;
    const char* last;
    // False when there is neither comma nor inner blank, the whole text then being the first name;
    // "Doe," still counts as split, with an empty first name.
    bool split;
  };
  // Outer blanks are dropped, but just one blank after the comma is, so "Doe,  Jane" keeps a
  // leading blank in " Jane".
  const Case cases[] = {
      {"Doe, Jane", "Jane", "Doe", true},     {"Doe,Jane", "Jane", "Doe", true},
      {"Doe,  Jane", " Jane", "Doe", true},   {"Jane Doe", "Jane", "Doe", true},
      {"Mary Ann Doe", "Mary", "Ann Doe", true}, {"Doe, Mary Ann", "Mary Ann", "Doe", true},
      {"Pat", "Pat", "", false},              {"O'Hara, Pat", "Pat", "O'Hara", true},
      {"Doe,", "", "Doe", true},              {"  Jane Doe  ", "Jane", "Doe", true},
      {"O'Neil, Seán", "Seán", "O'Neil", true}, {"\"Bud\" Smith", "\"Bud\"", "Smith", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ClientName name = splitClientName(c.name);
    EXPECT_EQ(name.first, c.first);
    EXPECT_EQ(name.last, c.last);
    EXPECT_EQ(name.split, c.split);
  }
}

// Only the shape counts, three, two and four digits joined by hyphens: "000-00-0000" passes, and
// "123-456-789" fails although it has nine digits.
TEST(ImportRulesTest, SocialSecurityCodesAreRecognised) {
  for (const char* yes : {"123-45-6789", "000-00-0000"}) EXPECT_TRUE(isSocSecCode(yes)) << yes;
  for (const char* no : {"12345", "123-456-789", "123-45-678", "12a-45-6789", "123 45 6789", "", "123-4x-6789"})
    EXPECT_FALSE(isSocSecCode(no)) << no;
  OldClientRow row;
  row.CCode = "123-45-6789";
  EXPECT_TRUE(isSocSecClientCode(row));
}

TEST(ImportRulesTest, HexadecimalFlagTexts) {
  // For example "1c00" is 1 * 4096 + 12 * 256 = 7168. A sign, prefix or leading blank gives 0, as
  // does a value above 0x7FFFFFFF; leading zeros do no harm, so the limit is on the value and not
  // on the length.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"21400", 0x21400}, {"1c00", 7168}, {"1C00", 7168}, {"400", 1024},     {" 400", 0},   {"0x400", 0},
      {"-1", 0},          {"80000000", 0}, {"7FFFFFFF", 0x7FFFFFFF}, {"", 0}, {"000000400", 1024}, {"FFFFFFFFF", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(hexTextValue(text), value) << text;
}

TEST(ImportRulesTest, CurveKindsAndPointLayouts) {
  // Each row holds the kind, its curve code and its IEC code. The two codes differ only for "ss"
  // and "RS"; blank, unknown and one-letter kinds fall back to 20 in both.
  const std::tuple<const char*, int, int> kinds[] = {
      {"SG", 1, 1}, {"ai", 95, 95}, {"UN", 94, 94}, {"IN", 96, 96}, {"TR", 5, 5},   {"SR", 6, 6},   {"LO", 7, 7},
      {"UP", 8, 8}, {"ss", 81, 91}, {"RS", 82, 92}, {"Fg", 93, 93}, {"RL", 12, 12}, {"LV", 13, 13}, {"  ", 20, 20},
      {"XY", 20, 20}, {"S", 20, 20},
  };
  for (const auto& [kind, curve, iec] : kinds) {
    EXPECT_EQ(oldCurveTypeCode(kind), curve) << kind;
    EXPECT_EQ(oldIECCurveTypeCode(kind), iec) << kind;
  }
  EXPECT_EQ(oldPointFrequency(true, 0), 100);
  EXPECT_EQ(oldPointFrequency(true, 79), 8000);
  // The last ten points of this layout are unevenly spaced, so each is listed; index 54 reads
  // top[0], 5600, and index 63 reads top[9], 8000.
  const int top[] = {5600, 5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
  EXPECT_EQ(oldPointFrequency(false, 0), 200);
  for (int i = 54; i <= 63; ++i) EXPECT_EQ(oldPointFrequency(false, i), top[i - 54]) << i;
}

TEST(ImportRulesTest, AudiogramCurveNumbers) {
  // Codes 0, -1 and 20 give the same 31 as code 2, so a result can't be turned back into its old
  // code.
  const std::pair<int, int> codes[] = {{1, 30}, {5, 34},  {10, 39}, {11, 22}, {12, 23}, {13, 21}, {16, 24},
                                       {19, 27}, {0, 31}, {2, 31},  {20, 31}, {-1, 31}};
  for (const auto& [old, code] : codes) EXPECT_EQ(oldAudCurveTypeCode(old), code) << old;
}

TEST(ImportRulesTest, OldTestTypesAndLevels) {
  // The type may arrive as text or as a number: 10 and 7.0 match "10" and "07". Text needs its
  // leading zero, since "01" is known but "1" is not.
  const std::pair<jet::Value, int> types[] = {
      {jet::Value("10"), 3}, {jet::Value("01"), 3}, {jet::Value("03"), 10}, {jet::Value("05"), 2},
      {jet::Value("06"), 4}, {jet::Value("07"), 7}, {jet::Value(10), 3},    {jet::Value(7.0), 7},
  };
  for (const auto& [type, kind] : types) {
    // Stops the test before the next line would dereference an empty optional.
    ASSERT_TRUE(oldTestKind(type).has_value()) << type.asText();
    EXPECT_EQ(oldTestKind(type)->tstTypeNo, kind);
  }
  for (const auto& none : {jet::Value("02"), jet::Value("04"), jet::Value("08"), jet::Value("99"), jet::Value(),
                           jet::Value("1")})
    EXPECT_FALSE(oldTestKind(none).has_value()) << none.asText();
  EXPECT_FALSE(oldTestKind(jet::Value("10"))->withComment);
  EXPECT_TRUE(oldTestKind(jet::Value("05"))->withComment);

  EXPECT_TRUE(isPresentLevel(jet::Value(0)));
  EXPECT_TRUE(isPresentLevel(jet::Value(-5.5)));
  EXPECT_TRUE(isPresentLevel(jet::Value("12.5")));
  // -32768 and its hundredth, -327.68, mark a level as absent, whether stored as number or text,
  // while zero and ordinary negative levels are real readings.
  EXPECT_FALSE(isPresentLevel(jet::Value(-32768)));
  EXPECT_FALSE(isPresentLevel(jet::Value(-327.68)));
  EXPECT_FALSE(isPresentLevel(jet::Value("-327.68")));
  EXPECT_FALSE(isPresentLevel(jet::Value()));
  EXPECT_FALSE(isPresentLevel(jet::Value("abc")));
  // Only plain decimal text counts as a level, so exponent notation is refused.
  EXPECT_FALSE(isPresentLevel(jet::Value("1e3")));
}

}  // namespace
}  // namespace orvalis::testing
