// Every grid and box a person types numbers into, fed the same keys: a number
// with a decimal comma, one with a point, one past the field's range, one with
// a letter in it. Each keeps what was typed up to the refused key, in the
// workstation's language (the suite runs in C, German and Turkish): never
// digits joined across a separator or a refused key, never a value held at
// a limit.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "FittingFixture.h"
#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiogramTyping.h"
#include "coupler/response/ResponseTest.h"
#include "decimal/DecimalText.h"
#include "fitting/FixedGridLayouts.h"
#include "fitting/GridEditing.h"
#include "fitting/GridTransfer.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/SourceLevel.h"
#include "shell/TextConversion.h"

namespace orvalis::testing {
namespace {

// The keys as a person types them here: the point of a case stands for the
// key of the workstation's decimal mark, a comma for the comma key.
std::string keysOf(const std::string& typed) {
  std::string keys = typed;
  for (char& c : keys)
    if (c == '.') c = decimal::workstationDecimalMark();
  return keys;
}

struct Site {
  const char* name;
  int decimals;  // the decimals the field takes
  // The keys typed into a fresh cell or box; what it shows afterwards and
  // the value it gives the record ("" for none).
  std::function<std::pair<std::string, std::string>(const std::string& keys)> type;
};

class TypedNumbersEverywhere : public FittingFixture {
 protected:
  void SetUp() override {
    FittingFixture::SetUp();
    DSLPrepare_Assessment();
    DSLPrepare_VerificationMidL();
    DSLPrepare_VerificationHighLowL();
    NALSettings& nal = fittingState().nal;
    nal.NALRECDEntryType[1] = 1;
    nal.NALmeasRECDType[1] = 1;
    audiometry::Audio_PrepareGrids(audiogram);
  }

  // A fitting grid's cell at 1000 Hz, just reached.
  std::string typeFitting(GridModel& grid, int col, const std::string& keys) {
    grid.setCurrentCell(grid.fixedRows() + 3, col);
    grid.setText("");
    for (LastKeyCell* cell : {&lastKeyCellMid(), &lastKeyCellHL(), &lastKeyCellAssessment()}) gridValueEnds(*cell);
    for (char c : keys) {
      if (&grid == &fittingWindowModel().Gr_DSLAssessment) assessmentKeyDown(gridCharacterCode(c) ? gridCharacterCode(c) : 'A');
      else verificationKeyPress(grid, c);
    }
    return grid.text();
  }
  // An audiogram cell at 1000 Hz, just entered.
  std::string typeAudiogram(audiometry::AudGrid which, int offset, const std::string& keys) {
    GridModel& grid = audiogram.grid(which);
    grid.setCurrentCell(grid.fixedRows() + 4, grid.fixedCols() + offset);
    bool replace = true, refusing = false;
    const NumberField field = audiometry::curveCellField(which, offset, 5);
    for (char c : keys) audiometry::curveGridKey(grid, c, field, replace, refusing);
    return grid.text();
  }

  audiometry::AudiogramScreen audiogram;
};

TEST_F(TypedNumbersEverywhere, EachFieldKeepsWhatWasTypedOrNothingOfIt) {
  FittingWindowModel& w = fittingWindowModel();
  const auto whole = [](const std::string& text) { return std::pair{text, text}; };
  const Site sites[] = {
      {"fitting AC threshold", 0,
       [&](const std::string& keys) {
         const std::string shown = typeFitting(w.Gr_DSLAssessment, 1, keys);
         DSL_WriteToTest();
         const float stored = fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[3];
         return std::pair{shown, stored == kDslNoValue ? std::string() : singleText(stored)};
       }},
      {"fitting RECD", 1,
       [&](const std::string& keys) {
         const std::string shown = typeFitting(w.Gr_DSLAssessment, 12, keys);
         const double stored = fittingState().transforms.recdIndividualHA1[1][3];
         return std::pair{shown, stored == 999.0 ? std::string() : numberText(stored)};
       }},
      {"fitting measured verification", 1,
       [&](const std::string& keys) { return whole(typeFitting(w.Gr_DSLMidVerification, 3, keys)); }},
      {"audiogram air threshold", 0,
       [&](const std::string& keys) { return whole(typeAudiogram(audiometry::AudGrid::CrvGrid2, 0, keys)); }},
      {"audiogram sound field aided", 0,
       [&](const std::string& keys) { return whole(typeAudiogram(audiometry::AudGrid::Grid3, 0, keys)); }},
      {"speech box", 0,
       [&](const std::string& keys) {
         std::string text;
         bool down = false, refusing = false;
         for (char c : keys) audiometry::speechBoxKey(text, c, false, down, refusing);
         return whole(text);
       }},
      {"response curve levels", 2,
       [&](const std::string& keys) {
         GridModel grid(4, 4, 2, 0);
         grid.setCurrentCell(2, 1);
         bool refusing = false, afresh = true;
         for (char c : keys) response::gridKeyPress(grid, c, refusing, afresh);
         return whole(grid.text());
       }},
  };
  const bool commaIsTheMark = decimal::workstationDecimalMark() == ',';
  struct Case {
    const char* typed;
    bool markKey;  // its '.' is typed with the workstation's decimal mark
    // Kept by a field of whole numbers, of tenths, of hundredths.
    std::array<const char*, 3> kept;
  };
  const Case cases[] = {
      {"40,5", false, {"40", commaIsTheMark ? "40.5" : "40", commaIsTheMark ? "40.5" : "40"}},  // the comma key
      {"35.5", true, {"35", "35.5", "35.5"}},
      // Every field here ends below 250: the 0 is refused alone, and the
      // field keeps the 25 typed before it.
      {"250", false, {"25", "25", "25"}},
      {"2500", false, {"25", "25", "25"}},  // never 250 after the refused 0
      {"4x2", false, {"4", "4", "4"}},      // a letter refuses the digits after it
      {"2.255", true, {"2", "2.2", "2.25"}},  // a decimal past the field's is refused alone
  };
  for (const Site& site : sites)
    for (const Case& c : cases) {
      const auto [shown, stored] = site.type(c.markKey ? keysOf(c.typed) : std::string(c.typed));
      const std::string expected = c.kept[static_cast<std::size_t>(site.decimals)];
      EXPECT_EQ(shown, expected) << site.name << ": " << c.typed;
      EXPECT_EQ(stored, expected) << site.name << ": " << c.typed;
    }

  // The audiogram's own limits: the frame (-20 to 120 dB HL) and the
  // no-response limit of the transducer (110 dB HL for air at 1000 Hz). The
  // key past a limit is refused, and said with the limits.
  const struct {
    const char* typed;
    const char* kept;
  } audiogramCases[] = {{"*125", "*12"}, {"*115", "*11"}, {"*105", "*105"}, {"125", "12"},
                        {"-25", "-2"},   {"*-25", "*-2"}, {"-15", "-15"},   {"*5x0", "*5"}};
  for (const auto& c : audiogramCases)
    EXPECT_EQ(typeAudiogram(audiometry::AudGrid::CrvGrid2, 0, c.typed), c.kept) << c.typed;
  const NumberField air = audiometry::curveCellField(audiometry::AudGrid::CrvGrid2, 0, 5);
  const NumberKeyResult past = typeNumberKey("*11", '5', air, false, false);
  EXPECT_EQ(refusalWords(past, '5', air),
            "*115 is out of range: whole numbers from -20 to 120; a \"*\" first for no response, up to 110.");

  // The level boxes of the RECD and REDD windows take digits alone.
  bool refusing = false;
  std::string level;
  for (char c : std::string("6,5")) {
    const NumberKeyResult read = typeNumberKey(level, c, measure::sourceLevelField(), false, refusing);
    refusing = read.refusingDigits;
    level = read.text;
  }
  EXPECT_EQ(level, "6");
}

}  // namespace
}  // namespace orvalis::testing
