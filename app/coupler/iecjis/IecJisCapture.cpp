#include "coupler/iecjis/IecJisCapture.h"

#include <exception>

#include "coupler/CurveHeaderDecoder.h"
#include "coupler/MeasuredContent.h"
#include "coupler/TestGrids.h"
#include "coupler/iecjis/IecJisCurveGrids.h"
#include "coupler/iecjis/IecJisParams.h"
#include "link/Identification.h"
#include "link/InstrumentModels.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"

namespace orvalis::iecjis {
namespace {

bool acceptsTestId(std::int32_t testState, std::int16_t id) {
  if (testState == testStateIec) return id == 289 || id == 277;
  if (testState == testStateJis) return id == 291 || id == 279;
  return false;
}

void setWindowTexts(std::int32_t testState, IecJisCapture& c) {
  showIecJisKindTexts(testState, c.window1, c.dataWindow);
}

std::string single(float v) { return singleText(v); }

}  // namespace

void showIecJisKindTexts(std::int32_t testState, CouplerTestWindowModel& window, TestDataWindowModel& dataWindow) {
  const bool iec = testState == testStateIec;
  window.caption = dataWindow.caption = iec ? "Orvalis - IEC 94 Test" : "Orvalis - JIS 2000 Test";
  window.boxes["HTType"] = iec ? " IEC 118-7, 94 Test" : "JIS - 2000 Test";
  window.label2[4] = iec ? "IEC 94 Test Curves" : " JIS Test Curves";
  window.visible["Grid5"] = false;
  window.visible["Label2(39)"] = iec;
  window.visible["HSpaFog"] = iec;
}

std::array<int, 3> slotBlocksFor(std::int32_t testState, std::int16_t analyzerModel) {
  // The Q9K is taken in the KL82's order, for its points and headers alike.
  if (testState == testStateJis && analyzerModel == modelKL86) return {2, 1, 0};
  return {0, 1, 2};
}

std::string testTypeName(std::int32_t testState) {
  switch (testState) {
    case 4: return "ANSI '87 Test";
    case 5: return "ANSI '92 Test";
    case 6: return "ANSI '96 Test";
    case 7: return "IEC Test";
    case 8: return "JIS Test";
    case 9: return "ISI Test";
    case 13: return "CIC Test";
    case 20: return "ANSI '03 Test";
    default: return "Other Test";
  }
}

std::string iecJisRefusalText(CaptureVerdict verdict, std::int32_t testState) {
  if (verdict == CaptureVerdict::WrongMode) return "This test data cannot be captured from here.";
  return "The data is not compatible with " + testTypeName(testState) + ". ";
}

CaptureVerdict decodeIecJisBlock(const AnalyzerTestData& b, std::int32_t testState, std::int16_t analyzerModel,
                                 IecJisCapture& c) {
  const bool jis = testState == testStateJis;
  CurveTables& tables = c.tables;
  tables.redimCurves(iecJisCurveSlots);
  clearGridCells(c.dataWindow.grid3);
  if (testState != testStateIec && testState != testStateJis) return CaptureVerdict::WrongMode;
  if (!acceptsTestId(testState, b[testIdWord])) return CaptureVerdict::WrongFormat;

  setWindowTexts(testState, c);
  clearGridCells(c.dataWindow.grid4);

  // The three curves, each from its block.
  const std::array<int, 3> blocks = slotBlocksFor(testState, analyzerModel);
  std::array<bool, iecJisCurveSlots> present{};
  for (int slot = 0; slot < iecJisCurveSlots; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    const int block = blocks[s];
    const std::int16_t w0 = b[static_cast<std::size_t>(curveBlockHeader[block])];
    tables.curveFlags[s] = isEightyPointCurve(w0);
    for (int j = 0; j < pointCount(w0); ++j) {
      const std::int16_t level = b[static_cast<std::size_t>(curveBlockPoints[block] + j)];
      CurvePoint& p = tables.curveBuffer[s][static_cast<std::size_t>(j)];
      p.frequency = pointFrequency(w0, j);
      p.level = levelFromWord(level);
      if (level != 0 && level != noValueWord16) present[s] = true;
    }
  }

  const ParamTargets targets{tables.testParamTable, c.window1, c.dataWindow, testState};
  if (jis) JISparam(b, targets);
  else IECparam(b, targets);
  // A parameter step that failed half-way leaves fewer entries; the capture
  // still reads and writes every entry it needs.
  if (tables.testParamTable.size() < 27) tables.testParamTable.redim(27);

  tables.curveInfoTable.redim(iecJisCurveSlots);
  tables.curveHeaderTable.redim(iecJisCurveSlots);
  CurveDecodeContext context{tables, testState, analyzerModel, nullptr, nullptr};
  for (int n = 1; n <= iecJisCurveSlots; ++n) {
    if (present[static_cast<std::size_t>(n - 1)])
      decodeCurveHeader(context, TestDataWords(b), static_cast<std::int16_t>(curveBlockHeader[blocks[static_cast<std::size_t>(n - 1)]]),
                        static_cast<std::int16_t>(n), 0, 0, 0);
  }

  // The reference frequency (none for an IEC test without one) and the input level.
  const jet::Value refEntry = tables.testParamTable.entry(16);
  const std::optional<int> refFreq =
      (refEntry.isNull() || refEntry.asReal() == -32768) ? std::nullopt
                                                        : std::optional<int>(static_cast<int>(roundToEvenWhole(refEntry.asReal())));
  const int inputLevel = static_cast<int>(roundToEvenWhole(tables.testParamTable.entry(13).asReal(0)));

  CurveGridInput gridInput{b, blocks, present, refFreq};
  CurveGridTargets gridTargets{tables, c.window1, c.dataWindow};
  ReferencePicks picks = jis ? fillJISCurveGrids(gridInput, gridTargets) : fillIECCurveGrids(gridInput, gridTargets);

  auto& boxes = c.window1.boxes;
  if (jis) {
    boxes["HHfa"] = (picks.ospl90At500 != 0) ? single(picks.ospl90At500) + " dB" : std::string();
    c.window1.label2[11] = "Resp. Limit";
    // Without a response level at the reference frequency there is no limit:
    // the box says so and F1, F2 and the range grid stay as they were.
    if (calcJISRespLimit(picks.responseLimit, tables.testParamTable)) {
      boxes["HCoil"] = single(*picks.responseLimit) + " dB ";
      int f1 = 0, f2 = 0;
      if (calcJISF1F2(f1, f2, tables.curveBuffer, *picks.responseLimit)) {
        for (int k = 0; k < 2; ++k) {
          const int f = k == 0 ? f1 : f2;
          c.window1.grid1.setTextMatrix(1, k, (k == 0 ? " < " : " > ") + std::to_string(f));
          tables.testParamTable.entry(k + 1) = f;
          c.window1.grid1.setTextMatrix(0, k, "F" + std::to_string(k + 1) + " (Hz.)");
        }
      }
    } else {
      // No limit: it is stored as not measured, never as the calculated
      // gain the parameter step left in its place.
      boxes["HCoil"] = "N/A";
      tables.testParamTable.entry(17) = static_cast<int>(noValueWord16);
    }
  }

  // The reference test gain: the analyzer's, or worked out from the curves.
  // The full-on gain at the reference frequency; none without a level there.
  const std::optional<float> fullOnGain =
      picks.outputAtRef
          ? std::optional<float>(static_cast<float>(roundHalfEven(
                fullOnGainAt(singlePrecisionValue(*picks.outputAtRef), inputLevel, tables.curveInfoTable.entry(2)), 1)))
          : std::nullopt;
  const std::int16_t reported = b[7];
  if (reported == noValueWord16) {
    float rtg = 0;
    if (calcRTG(inputLevel, fullOnGain, refFreq, rtg, tables.curveBuffer)) {
      boxes["HRtg"] = single(rtg) + " dB.";
      tables.testParamTable.entry(15) = singlePrecisionValue(rtg);
    } else {
      // A gain that could not be worked out is stored as not measured, as
      // every other absent parameter is, so that it never reads as 0 dB.
      boxes["HRtg"] = "N/A";
      tables.testParamTable.entry(15) = static_cast<int>(noValueWord16);
    }
  } else if (reported != 0) {
    const double gain = roundHalfEven(reported / 100.0, 1);
    tables.testParamTable.entry(15) = gain;
    boxes["HRtg"] = numberText(gain) + " dB.";
  } else {
    boxes["HRtg"] = "0 dB.";
    tables.testParamTable.entry(15) = 0;
  }

  if (refFreq && *refFreq != 0) {
    boxes["HHfa77"] = referenceLevelText(picks.ospl90AtRef, *refFreq);
    boxes["HFogsrc"] = fullOnGainText(inputLevel, *refFreq, fullOnGain);
    c.window1.label2[16] = kFogAtReferenceCaption;
  } else {
    boxes["HHfa77"] = "N/A";
    c.window1.label2[16] = kFogSourceCaption;
  }

  // The curve list and the curve boxes, numbered among the curves present.
  c.dataWindow.list2.clear();
  int k = 0;
  for (int n = 1; n <= tables.curveInfoTable.lastCurve(); ++n) {
    CurveCheckBox& box = c.window1.chkCurve[static_cast<std::size_t>(n - 1)];
    if (present[static_cast<std::size_t>(n - 1)]) {
      ++k;
      const std::string label = tables.curveInfoTable.label(n);
      c.dataWindow.list2.push_back({label, n});
      // The box is numbered among the curves present. The label names its
      // curve's own number already ("1. OSPL90..."); where that is the same
      // number it is not written twice, as the stored test's box shows it.
      const std::string number = std::to_string(k) + ".";
      box.caption = label.rfind(number, 0) == 0 ? label : number + " " + label;
      box.ticked = true;
      box.visible = true;
    } else {
      box.ticked = false;
      box.visible = false;
    }
  }
  return CaptureVerdict::Accepted;
}

bool IECCom(ansi87::CouplerWindows& cw) {
  CouplerTestState& state = couplerTestState();
  const std::int32_t kind = state.testState;
  const int port = shellState().analyzerPortIndex;
  try {
    const std::optional<AnalyzerTestData> block =
        readTestDataBlock(port, kind == testStateJis ? jisHighestWord : iecHighestWord);
    if (!block) return false;

    IecJisCapture c{state.tables, cw.testWindow, cw.dataWindow};
    // A window that showed another kind is laid out for this one first.
    if (cw.shownKind != kind && (kind == testStateIec || kind == testStateJis)) {
      ansi87::layoutTestWindow(c.window1, kind);
      FLoad1ujoremhit(c.dataWindow, c.tables, kind);
    }
    const bool knownKind = kind == testStateIec || kind == testStateJis;
    const std::int16_t model = knownKind && acceptsTestId(kind, (*block)[testIdWord]) ? identifyAnalyzer(port)
                                                                                      : identifiedAnalyzerModel();
    const CaptureVerdict verdict = decodeIecJisBlock(*block, kind, model, c);
    if (verdict != CaptureVerdict::Accepted) {
      messageBox(iecJisRefusalText(verdict, kind), BoxButtons::OK);
      return false;
    }
    if (!holdsMeasuredPoint(c.tables, c.dataWindow.grid3)) {
      sayNoMeasuredTest();
      return false;
    }
    state.tables = std::move(c.tables);
    cw.testWindow = std::move(c.window1);
    cw.dataWindow = std::move(c.dataWindow);
    ansi87::takeCapturedTest(cw, kind);
    setScreenPointer(kPointerDefault);
    return true;
  } catch (const std::exception& e) {
    setScreenPointer(kPointerDefault);
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("IECComError: " + info.description + ". " + std::to_string(info.number),
               BoxButtons::OK | BoxIcon::Exclamation);
    return false;
  }
}

}  // namespace orvalis::iecjis
