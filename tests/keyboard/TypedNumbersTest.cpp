// Every grid and box a person types numbers into, fed the same keys: a number
// with a decimal comma, one with a point, one past the field's range, one with
// a letter in it. Each keeps what was typed or nothing of it, in the
// workstation's language (the suite runs in C, German and Turkish): never
// digits joined across a separator, never a value held at a limit.
#include <gtest/gtest.h>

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
  bool tenths;  // the field takes decimals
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
      {"fitting AC threshold", false,
       [&](const std::string& keys) {
         const std::string shown = typeFitting(w.Gr_DSLAssessment, 1, keys);
         DSL_WriteToTest();
         const float stored = fittingState().DSLEarRight.curve(DSLAudThHL).DSLYDataVal[3];
         return std::pair{shown, stored == kDslNoValue ? std::string() : singleText(stored)};
       }},
      {"fitting RECD", true,
       [&](const std::string& keys) {
         const std::string shown = typeFitting(w.Gr_DSLAssessment, 12, keys);
         const double stored = fittingState().transforms.recdIndividualHA1[1][3];
         return std::pair{shown, stored == 999.0 ? std::string() : numberText(stored)};
       }},
      {"fitting measured verification", true,
       [&](const std::string& keys) { return whole(typeFitting(w.Gr_DSLMidVerification, 3, keys)); }},
      {"audiogram air threshold", false,
       [&](const std::string& keys) { return whole(typeAudiogram(audiometry::AudGrid::CrvGrid2, 0, keys)); }},
      {"audiogram sound field aided", false,
       [&](const std::string& keys) { return whole(typeAudiogram(audiometry::AudGrid::Grid3, 0, keys)); }},
      {"speech box", false,
       [&](const std::string& keys) {
         std::string text;
         bool down = false, refusing = false;
         for (char c : keys) audiometry::speechBoxKey(text, c, false, down, refusing);
         return whole(text);
       }},
      {"response curve levels", true,
       [&](const std::string& keys) {
         GridModel grid(4, 4, 2, 0);
         grid.setCurrentCell(2, 1);
         bool refusing = false;
         for (char c : keys) response::gridKeyPress(grid, c, refusing);
         return whole(grid.text());
       }},
  };
  const bool commaIsTheMark = decimal::workstationDecimalMark() == ',';
  struct Case {
    const char* typed;
    bool markKey;        // its '.' is typed with the workstation's decimal mark
    const char* whole;   // kept by a field of whole numbers
    const char* tenths;  // kept by a field that takes decimals
  };
  const Case cases[] = {
      {"40,5", false, "40", commaIsTheMark ? "40.5" : "40"},  // the comma key
      {"35.5", true, "35", "35.5"},
      {"250", false, "25", "25"},  // every field here ends below 250
      {"4x2", false, "42", "42"},
  };
  for (const Site& site : sites)
    for (const Case& c : cases) {
      const auto [shown, stored] = site.type(c.markKey ? keysOf(c.typed) : std::string(c.typed));
      const std::string expected = site.tenths ? c.tenths : c.whole;
      EXPECT_EQ(shown, expected) << site.name << ": " << c.typed;
      EXPECT_EQ(stored, expected) << site.name << ": " << c.typed;
    }

  // The level boxes of the RECD and REDD windows take digits alone.
  bool refusing = false;
  std::string level;
  for (char c : std::string("6,5"))
    if (measure::acceptLevelKey(c, refusing)) level += c;
  EXPECT_EQ(level, "6");
}

}  // namespace
}  // namespace orvalis::testing
