// Every grid and box a person types numbers into, fed the same keys: a number
// with a decimal comma, one with a point, one past the field's range, one with
// a letter in it. A key that can belong to no number is refused with the
// digits after it; a whole value outside the field stays as typed, and
// nothing of it reaches the record, nor the digits before the key that took
// it out ("250" is never 25). In the workstation's language (the suite runs
// in C, German and Turkish).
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
#include "fitting/DslOptions.h"
#include "fitting/DslSpinners.h"
#include "fitting/GridEditing.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/GridTransfer.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/SourceLevel.h"
#include "shell/TextConversion.h"
#include "fitting/FittingTypedValues.h"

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

TEST_F(TypedNumbersEverywhere, EachFieldKeepsWhatWasTypedAndUsesNoPartOfAValueOutsideIt) {
  FittingWindowModel& w = fittingWindowModel();
  // What a grid cell gives what reads it: its text, or nothing for a value
  // the window marks as outside its field.
  const auto cell = [](const GridModel& grid, const std::optional<NumberField>& field) {
    const std::string& text = grid.text();
    const bool outside = field && outsideOfField(text, *field, true);
    return std::pair{text, outside ? std::string() : text};
  };
  const Site sites[] = {
      {"fitting AC threshold", 0,
       [&](const std::string& keys) {
         fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[3] = kDslNoValue;
         const std::string shown = typeFitting(w.Gr_DSLAssessment, 1, keys);
         DSL_WriteToTest();
         // The record takes what the cell shows; a value past its field is
         // used by no calculation and stored by no save.
         const float stored = fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[3];
         const bool used = stored != kDslNoValue && earRecordValuesStand(1, {DSLAudThHL});
         return std::pair{shown, used ? singleText(stored) : std::string()};
       }},
      {"fitting RECD", 1,
       [&](const std::string& keys) {
         const std::string shown = typeFitting(w.Gr_DSLAssessment, 12, keys);
         const double stored = fittingState().transforms.recdIndividualHA1[1][3];
         return std::pair{shown, stored == 999.0 ? std::string() : numberText(stored)};
       }},
      {"fitting measured verification", 1,
       [&](const std::string& keys) {
         // A measured column takes typing where its row's measured curve is
         // shown, as the person ticks it.
         int column = -1, row = -1;
         for (int c = 0; c < w.Gr_DSLMidVerification.cols() && column < 0; ++c) {
           row = measuredRowOfColumn(DslGrid::MidVerification, c);
           if (row >= 0 && w.Gr_DSLMidVerificationLook.shows(c)) column = c;
         }
         EXPECT_GE(column, 0) << "no measured column shown";
         if (column < 0) return std::pair{std::string(), std::string()};
         w.CrvLbl4[static_cast<std::size_t>(2 * row + 1)].Value = true;
         typeFitting(w.Gr_DSLMidVerification, column, keys);
         GridModel& grid = w.Gr_DSLMidVerification;
         return cell(grid, fittingCellField(grid, grid.row(), grid.col()));
       }},
      {"audiogram air threshold", 0,
       [&](const std::string& keys) {
         typeAudiogram(audiometry::AudGrid::CrvGrid2, 0, keys);
         const GridModel& grid = audiogram.CrvGrid2;
         return cell(grid, audiometry::curveCellFieldAt(audiometry::AudGrid::CrvGrid2, grid, grid.row(), grid.col()));
       }},
      {"audiogram sound field aided", 0,
       [&](const std::string& keys) {
         typeAudiogram(audiometry::AudGrid::Grid3, 0, keys);
         const GridModel& grid = audiogram.Grid3;
         return cell(grid, audiometry::curveCellFieldAt(audiometry::AudGrid::Grid3, grid, grid.row(), grid.col()));
       }},
      {"speech box", 0,
       [&](const std::string& keys) {
         std::string text;
         bool down = false, refusing = false;
         for (char c : keys) audiometry::speechBoxKey(text, c, false, down, refusing);
         audiogram.spcTxt1[0] = text;
         const bool outside = audiometry::firstOutsideAudiogramValue(audiogram).has_value();
         audiogram.spcTxt1[0].clear();
         return std::pair{text, outside ? std::string() : text};
       }},
      {"response curve levels", 2,
       [&](const std::string& keys) {
         GridModel grid(4, 4, 2, 0);
         grid.setCurrentCell(2, 1);
         bool refusing = false, afresh = true;
         for (char c : keys) response::gridKeyPress(grid, c, refusing, afresh);
         return cell(grid, response::responseCellField(1));
       }},
  };
  const bool commaIsTheMark = decimal::workstationDecimalMark() == ',';
  struct Case {
    const char* typed;
    bool markKey;  // its '.' is typed with the workstation's decimal mark
    // Shown and used by a field of whole numbers, of tenths, of hundredths.
    std::array<const char*, 3> shown;
    std::array<const char*, 3> used;
  };
  const Case cases[] = {
      // The comma key: no separator where it is no decimal mark, and none in
      // a field of whole numbers; the digits after it are refused with it.
      {"40,5", false, {"40", commaIsTheMark ? "40.5" : "40", commaIsTheMark ? "40.5" : "40"},
       {"40", commaIsTheMark ? "40.5" : "40", commaIsTheMark ? "40.5" : "40"}},
      {"35.5", true, {"35", "35.5", "35.5"}, {"35", "35.5", "35.5"}},
      // Every field here ends below 250: the value stays as typed, and none
      // of it is used, not the 25 typed before the 0.
      {"250", false, {"250", "250", "250"}, {"", "", ""}},
      {"4x2", false, {"4", "4", "4"}, {"4", "4", "4"}},  // a letter refuses the digits after it
      // A digit past the field's decimals is refused alone: what the field
      // shows is what it uses; in a field of whole numbers the mark itself
      // is refused.
      {"2.255", true, {"2", "2.2", "2.25"}, {"2", "2.2", "2.25"}},
  };
  for (const Site& site : sites)
    for (const Case& c : cases) {
      const auto [shown, used] = site.type(c.markKey ? keysOf(c.typed) : std::string(c.typed));
      const auto kind = static_cast<std::size_t>(site.decimals);
      EXPECT_EQ(shown, c.shown[kind]) << site.name << ": " << c.typed;
      EXPECT_EQ(used, c.used[kind]) << site.name << ": " << c.typed;
    }

  // The audiogram's own limits: the frame (-20 to 120 dB HL) and the
  // no-response limit of the transducer (110 dB HL for air at 1000 Hz of the
  // AU47, whose limits stand where neither the test nor the office names an
  // audiometer). A value past a limit stays as typed, said with the limits;
  // a key past the cell's four characters is refused.
  const struct {
    const char* typed;
    const char* shown;
    bool outside;
  } audiogramCases[] = {{"*125", "*125", true}, {"*115", "*115", true}, {"*105", "*105", false},
                        {"125", "125", true},   {"-25", "-25", true},   {"*-25", "*-25", true},
                        {"-15", "-15", false},  {"*5x0", "*5", false},  {"*1105", "*110", false}};
  for (const auto& c : audiogramCases) {
    EXPECT_EQ(typeAudiogram(audiometry::AudGrid::CrvGrid2, 0, c.typed), c.shown) << c.typed;
    EXPECT_EQ(audiometry::cellHoldsOutsideValue(audiometry::AudGrid::CrvGrid2, audiogram.CrvGrid2,
                                                audiogram.CrvGrid2.row(), audiogram.CrvGrid2.col()),
              c.outside)
        << c.typed;
  }
  const NumberField air = audiometry::curveCellField(audiometry::AudGrid::CrvGrid2, 0, 5);
  const NumberKeyResult past = typeNumberKey("*11", '5', air, false, false);
  EXPECT_FALSE(past.refused);
  EXPECT_EQ(past.text, "*115");
  EXPECT_EQ(refusalWords(past, '5', air),
            "*115 is out of range: whole numbers from -20 to 120 dB HL; a \"*\" first for no response, up to 110 dB HL, the AU47's limit, no audiometer being named: Info > Audiometer lists no audiometer to choose; add the test's audiometer to the Test Instruments of the Office Manager to choose it there.");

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


// Every field's words name its bounds in its unit, so that a level is never
// read on another scale: hearing levels in dB HL, levels in the ear or the
// coupler in dB SPL, gains, transforms and masking levels in dB, a word
// score in %, a frequency in Hz; the exponent is a plain number.
TEST_F(TypedNumbersEverywhere, EveryFieldSaysItsBoundsInItsUnit) {
  using audiometry::AudGrid;
  const struct {
    const char* field;
    NumberField rule;
    const char* words;  // said of 250 (of 25000 for a frequency)
  } cases[] = {
      {"audiogram threshold", audiometry::curveCellField(AudGrid::CrvGrid2, 0, 5),
       "250 is out of range: whole numbers from -20 to 120 dB HL; a \"*\" first for no response, up to 110 dB HL"},
      {"audiogram masking level", audiometry::curveCellField(AudGrid::CrvGrid2, 2, 5),
       "250 is out of range: whole numbers from -20 to 120 dB;"},
      {"speech reception threshold", audiometry::speechBoxField("spcTxt1(0)"),
       "250 is out of range: whole numbers from -99 to 200 dB."},
      {"word score", audiometry::speechBoxField("spcDiscTxt1(0)"),
       "250 is out of range: whole numbers from 0 to 100%."},
      {"fitting threshold", assessmentField(1), "250 is out of range: whole numbers from -100 to 200 dB HL."},
      {"fitting measured limit in the ear", assessmentField(8),
       "250 is out of range: whole numbers from -100 to 200 dB SPL."},
      {"fitting exponent", assessmentField(11), "250 is out of range: whole numbers from -100 to 200."},
      {"fitting RECD", assessmentField(12), "250 is out of range: numbers from -100 to 200 dB with one decimal."},
      {"verification level", verificationField(), "250 is out of range: numbers from 0 to 200 dB with one decimal."},
      {"response frequency", response::responseCellField(0),
       "25000 is out of range: numbers from 0 to 20000 Hz with up to 2 decimals."},
      {"response level", response::responseCellField(1),
       "250 is out of range: numbers from -200 to 200 dB with up to 2 decimals."},
      {"wide-band compression threshold", wideBandThresholdField(),
       "250 is out of range: whole numbers from 0 to 100 dB SPL."},
      {"reserve gain", reserveGainField(), "250 is out of range: whole numbers from 0 to 20 dB."},
      {"source level", measure::sourceLevelField(), "250 is out of range: whole numbers from 50 to 70 dB HL."},
  };
  for (const auto& c : cases) {
    const std::string typed = c.rule.unit == "Hz" ? "25000" : "250";
    EXPECT_EQ(outsideWords(typed, c.rule, true).rfind(c.words, 0), 0u)
        << c.field << ": " << outsideWords(typed, c.rule, true);
  }
}

// A value one digit longer than the longest a field takes ("125" for a
// reserve gain of 0 to 20) is shown as typed and marked, and none of it is
// used: its first digits are no value the person typed.
TEST(TypedNumberLength, AValueOneDigitPastTheLongestIsShownWholeAndNoneOfItUsed) {
  const struct {
    const char* field;
    NumberField rule;
    const char* typed;
  } cases[] = {
      {"reserve gain", reserveGainField(), "125"},
      {"reserve gain", reserveGainField(), "100"},
      {"CTWB", wideBandThresholdField(), "1000"},
      {"speech box", audiometry::speechBoxField("spcTxt1(0)"), "-100"},
      {"speech box", audiometry::speechBoxField("spcTxt1(0)"), "1995"},
      {"word score", audiometry::speechBoxField("spcDiscTxt1(0)"), "104"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    std::string text;
    bool refusing = false;
    bool outside = false;
    for (const char* key = c.typed; *key; ++key) {
      const NumberKeyResult typed = typeNumberKey(text, *key, c.rule, false, refusing);
      EXPECT_NE(typed.refusal, NumberRefusal::Length) << "the key '" << *key << "' was refused for the length";
      text = typed.text;
      refusing = typed.refusingDigits;
      outside = typed.outside;
    }
    EXPECT_EQ(text, c.typed);
    EXPECT_TRUE(outside);
    EXPECT_FALSE(typedNumberValue(text, c.rule).has_value()) << "a part of the value is used";
  }
}

}  // namespace
}  // namespace orvalis::testing
