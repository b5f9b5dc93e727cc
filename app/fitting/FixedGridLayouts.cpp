/*
 * Lays out the DSL grids of the fitting window anew: headings, frequency column, shading and
 * column widths, all through one shared helper. Each layout replaces its grid, so cell values have
 * to be filled in again afterwards and any column hidden earlier shows again. The speech-spectrum
 * grid is also filled here, from a spectrum requested for the current ear's filter setting and
 * then read from the shared calculation state. A standard exception ends in a message box and does
 * not reach the caller.
 */
#include "fitting/FixedGridLayouts.h"

#include <cmath>
#include <functional>
#include <vector>

#include "fitting/FittingErrors.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTitles.h"
#include "fitting/InputLevels.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

// A heading over the columns first to last, both included.
struct Group {
  int first, last;
  const char* text;
};

// Column numbers in groups and shaded count from 0 with the frequency column, while headings start
// at column 1. The shaded numbers index the look without a check, so they must stay below cols,
// and cols must be at least 2 for the width division.
void layOut(GridModel& grid, GridLook& look, int rows, int cols, int width, const std::vector<Group>& groups,
            const std::vector<int>& shaded, const std::vector<std::string>& headings) {
  grid = GridModel(rows, cols, 2, 1);
  static constexpr const char* kFrequencies[] = {"250", "500", "750", "1000", "1500", "2000", "3000", "4000", "6000"};
  for (int r = 2; r < rows; ++r) grid.setTextMatrix(r, 0, r - 2 <= 8 ? kFrequencies[r - 2] : "8000");
  grid.setTextMatrix(1, 0, "Frequency (Hz)");
  // The frequency column takes a tenth of the width and the others share the rest equally, with
  // halves rounded to even in the default rounding mode. For 11595 and 15 columns: 1159.5 gives
  // 1160, then 10435 / 14 gives 745. The sum, 11590, may thus miss the full width by a few twips.
  const int w0 = static_cast<int>(std::nearbyint(width / 10.0));
  const int data = static_cast<int>(std::nearbyint((width - w0) / double(cols - 1)));
  look.widths.assign(static_cast<std::size_t>(cols), data);
  look.widths[0] = w0;
  look.shaded.assign(static_cast<std::size_t>(cols), false);
  // The text is repeated in every column of the group, because only equal neighbours merge into
  // one heading.
  for (const Group& g : groups)
    for (int c = g.first; c <= g.last; ++c) grid.setTextMatrix(0, c, g.text);
  for (int c : shaded) look.shaded[static_cast<std::size_t>(c)] = true;
  for (std::size_t i = 0; i < headings.size(); ++i) grid.setTextMatrix(1, static_cast<int>(i + 1), headings[i]);
}

// A body that throws is abandoned where it stands, so its grid can be left partly laid out.
// Exceptions not derived from std::exception pass through.
void trapped(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox(std::to_string(error.number) + ". " + error.description);
  }
}

}  // namespace

std::string getTextDSLSpcSpec(std::int32_t code) {
  switch (code) {
    case 0: return "UWO Child";
    case 1: return "Cox & Moore";
    case 2: return "International";
    default: return "Not Specified";
  }
}

// The unshaded columns 1, 2, 6 and 11 are those that take typing whenever they show. Columns 12 to
// 14 are shaded too, though the ear's entry types can open them for typing.
void DSLPrepare_Assessment() {
  trapped([] {
    FittingWindowModel& w = fittingWindowModel();
    layOut(w.Gr_DSLAssessment, w.Gr_DSLAssessmentLook, 12, 15, 11595,
           {{1, 10, "Audiometric Information"}, {11, 14, "DSL/NAL Transforms"}}, {3, 4, 5, 7, 8, 9, 10, 12, 13, 14},
           {"AC Threshold (HL)", "BC Threshold (HL)", "Threshold (SPL) RE", "Threshold (SPL) Coup", "UL Pred. (HL)",
            "UL Meas.(HL)", "UL Pred. (SPL) RE", "UL Meas. (SPL) RE", "UL Pred. (SPL) Coupler",
            "UL Meas. (SPL) Coupler", "Exponent", "RECD", "REUG", "REDD"});
  });
}

void DSLPrepare_VerificationMidL() {
  trapped([] {
    FittingWindowModel& w = fittingWindowModel();
    // Code 1 is fixed here, so the middle group's headings read "Cox & Moore" whatever source is
    // selected.
    const std::string name = getTextDSLSpcSpec(1);
    layOut(w.Gr_DSLMidVerification, w.Gr_DSLMidVerificationLook, 11, 13, 11595,
           {{1, 12, "Speech Weighted Input / coupler Output"}}, {1, 2, 5, 6, 9, 10},
           {"Soft RE(Tar.)", "Soft Coupler(Tar.)", "Soft RE(Meas.)", "Soft Coupler(Meas.)", name + " RE(Tar.)",
            name + " Coupler(Tar.)", name + " RE (Meas.)", name + " Coupler (Meas.)", "Loud RE (Tar.)",
            "Loud Coupler (Tar.)", "Loud RE (Meas.)", "Loud Coupler (Meas.)"});
  });
}

void DSLPrepare_VerificationHighLowL() {
  trapped([] {
    FittingWindowModel& w = fittingWindowModel();
    layOut(w.Gr_DSLH_LVerification, w.Gr_DSLH_LVerificationLook, 11, 11, 11595,
           {{1, 8, "Real Ear Aided Response"}, {9, 10, "Aided SF Threshold"}}, {1, 2, 5, 6, 9},
           {"Max. Output RE ", "Max. Output Coupler ", "Max. Output RE (Meas.)", "Max. Output Coupler(Meas.)",
            "90 dB RE (Tar.)", "90 dB Coupler (Tar.)", "90 dB RE (Meas.)", "90 dB Coupler (Meas.)",
            aidedThresholdTitle(0) + " (Tar.)", aidedThresholdTitle(0) + " (Meas.)"});
    // Has to follow layOut, which gives every column a width. Zero width hides the four maximum
    // output columns, and verificationColumnEditable then refuses keys in them.
    for (int c : {3, 4, 1, 2}) w.Gr_DSLH_LVerificationLook.widths[static_cast<std::size_t>(c)] = 0;
  });
}

void DSLPrepare_HASpecifications() {
  trapped([] {
    FittingWindowModel& w = fittingWindowModel();
    layOut(w.Gr_DSLHASpecifications, w.Gr_DSLHASpecificationsLook, 11, 5, 10245, {}, {1, 2, 3, 4},
           {"SSPL", "Full-On-Gain", "User Gain", "Compression Ratio"});
  });
}

// Has its own handler instead of trapped, since its message also names the procedure.
void DSLPrepare_LTass() {
  try {
    FittingWindowModel& w = fittingWindowModel();
    layOut(w.Gr_LTass, w.Gr_LTassLook, 11, 4, 3045, {{1, 1, "LTass Data"}}, {}, {"LTass", "LTass + 12 ", "LTass - 18"});
    const DSLEarData& record = fittingState().currentEarRecord();
    std::int32_t code = 0;
    // Filter 2 takes the source selected in the soft row, or 1 when none is; the selection is
    // tested first because selectedData indexes with ListIndex, which may be -1. Filters 0 and 1
    // give 1, and any other filter leaves 0.
    if (record.dslsignalFilter == 2) code = w.DSLSrcType[0].hasSelection() ? w.DSLSrcType[0].selectedData() : 1;
    else if (record.dslsignalFilter == 0 || record.dslsignalFilter == 1) code = 1;
    // Must run before the levels are read below.
    callGetSpeechSpectrum(static_cast<std::int16_t>(code));
    const DSLCurve& levels = fittingState().DSLCalc.SpeechSpectrum;
    const int offsets[] = {0, 12, -18};
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 9; ++k) {
        // Levels are in tenths of a dB, and -999 means no value and leaves the cell empty. A level
        // of 625 becomes 62.5, giving 62.5, 74.5 and 44.5 across the three columns.
        const auto level = levels.Values[static_cast<std::size_t>(k)];
        w.Gr_LTass.setTextMatrix(2 + k, 1 + c,
                                 level == -999 ? std::string()
                                               : numberText(roundHalfEven(level / 10.0, 1) + offsets[c]));
      }
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("DSLPrepare_LTass_Error: " + std::to_string(error.number) + ". " + error.description + ". " + "Orvalis32");
  }
}

}  // namespace orvalis
