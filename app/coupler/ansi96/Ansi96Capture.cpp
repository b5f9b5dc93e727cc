#include "coupler/ansi96/Ansi96Capture.h"

#include <exception>

#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/MeasuredContent.h"
#include "coupler/TestGrids.h"
#include "coupler/ansi96/Ansi96IOCurves.h"
#include "coupler/ansi96/Ansi96Params.h"

namespace orvalis::ansi96 {
namespace {

// An output word as the grid shows it: "0", the "##.##" text, or no value.
std::optional<std::string> outputText(std::int16_t w) {
  if (w == noValueWord16) return std::nullopt;
  if (w == 0) return std::string("0");
  return formatNumber(w / 100.0, "##.##");
}

}  // namespace

CaptureVerdict decodeAnsi96Block(const AnalyzerTestData& b, std::int16_t analyzerModel, Ansi96Capture& c) {
  auto word = [&](int i) { return b[static_cast<std::size_t>(i)]; };
  c.tables.redimCurves(3);
  bool curveHasData[3] = {false, false, false};
  c.window2.grid2.setTextMatrix(0, 1, "");
  c.window2.grid2.setTextMatrix(0, 2, "");

  const std::int16_t testId = word(testIdWord);
  if (testId != 362 && testId != 213) return CaptureVerdict::WrongFormat;

  c.dataWindow.caption = "Orvalis - ANSI S3.22 - 96 Test";
  c.window1.caption = "Orvalis - ANSI S3.22 - 96 Test: Window I";
  c.window1.boxes["HTType"] = " ANSI S3.22 - 1996";
  c.window1.label2[4] = " ANSI S3.22 - 96 Test Curves";

  // The three curves.
  for (int i = 0; i < 3; ++i) {
    const auto ci = static_cast<std::size_t>(i);
    const int header = ansi96CurveHeaders[i];
    const std::int16_t w0 = word(header);
    c.tables.curveFlags[ci] = isEightyPointCurve(w0);
    for (int j = 0; j < pointCount(w0); ++j) {
      const std::int16_t level = word(header + 8 + j);
      CurvePoint& p = c.tables.curveBuffer[ci][static_cast<std::size_t>(j)];
      p.frequency = pointFrequency(w0, j);
      p.level = levelFromWord(level);
      if (level != 0 && level != noValueWord16) curveHasData[i] = true;
    }
  }

  // The general input/output curve goes into the first column pair.
  GridModel& grid3 = c.dataWindow.grid3;
  for (int k = 202; k <= 210; ++k) {
    const int row = grid3.fixedRows() + k - 202;
    grid3.setTextMatrix(row, 0, std::to_string(50 + 5 * (k - 202)));
    // A point without a value is blank, never the last capture's output.
    grid3.setTextMatrix(row, 1, outputText(word(k)).value_or(std::string()));
  }

  // The five input/output curves.
  IOCurves io{};
  for (int n = 1; n <= ansi96IOCurveCount; ++n) {
    for (int j = 1; j <= ioPoints; ++j) {
      IOPoint& p = io[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(j - 1)];
      p.input = 50 + 5 * (j - 1);
      p.output = outputText(word(213 + 10 * (n - 1) + j));
    }
  }

  Ansi96ParamOV(b, c.params, c.window1, c.window2);

  c.tables.curveInfoTable.redim(3);
  c.tables.curveHeaderTable.redim(3);
  CurveDecodeContext context{c.tables, testStateAnsi96, analyzerModel, nullptr, nullptr};
  for (int k = 1; k <= 3; ++k) {
    if (curveHasData[k - 1])
      decodeCurveHeader(context, TestDataWords(b), static_cast<std::int16_t>(ansi96CurveHeaders[k - 1]),
                        static_cast<std::int16_t>(k), 0, 0, 0);
  }

  Ansi96CurveDataOV(curveHasData, c.tables, c.params, c.window1, c.dataWindow);

  c.dataWindow.list2.clear();
  for (int k = 1; k <= 3; ++k) {
    CurveCheckBox& box = c.window1.chkCurve[static_cast<std::size_t>(k - 1)];
    if (curveHasData[k - 1]) {
      const std::string label = c.tables.curveInfoTable.label(k);
      c.dataWindow.list2.push_back({label, k});
      box.caption = label;
      box.ticked = true;
      box.visible = true;
    } else {
      box.ticked = false;
      box.visible = false;
    }
  }

  drawAnsi96IOCurves(io, grid3);
  findIOCurveMax(grid3, c.window2);
  return CaptureVerdict::Accepted;
}

bool Ansi96CommunicationOV(ansi87::CouplerWindows& cw) {
  CouplerTestState& state = couplerTestState();
  const int port = shellState().analyzerPortIndex;
  try {
    for (;;) {
      if (sendCommand(cmdOption41, 1, {17}, port) == linkOk) {
        // The reply says nothing the capture needs; it is read to keep the exchange in step.
        (void)getReplyData(port);
        break;
      }
      if (!askCommunicationRetry()) return false;
    }
    const std::optional<AnalyzerTestData> block = readTestDataBlock(port, ansi96HighestWord);
    if (!block) return false;

    Ansi96Capture c{state.tables, state.ansi96Params, cw.testWindow, cw.dataWindow, cw.window2};
    // A window that showed another kind is laid out for this one first.
    if (cw.shownKind != testStateAnsi96) {
      ansi87::layoutTestWindow(c.window1, testStateAnsi96);
      FLoad1ujoremhit(c.dataWindow, c.tables, testStateAnsi96);
    }
    if (decodeAnsi96Block(*block, identifiedAnalyzerModel(), c) != CaptureVerdict::Accepted) {
      messageBox(ansi96RefusalText, BoxButtons::OK | BoxIcon::Exclamation, captureRefusalTitle);
      return false;
    }
    if (!holdsMeasuredPoint(c.tables, c.dataWindow.grid3)) {
      sayNoMeasuredTest();
      return false;
    }
    state.tables = std::move(c.tables);
    state.ansi96Params = std::move(c.params);
    cw.testWindow = std::move(c.window1);
    cw.dataWindow = std::move(c.dataWindow);
    cw.window2 = std::move(c.window2);
    ansi87::takeCapturedTest(cw, testStateAnsi96);
    // Window I's I/O graph shows the general input/output curve of an AGC
    // aid at once: it is the curve the save keeps and an opened test draws
    // there. A linear aid's test keeps none, so its graph stays empty, also
    // of a test shown before.
    const jet::Value& aidType = state.ansi96Params.entry(12);
    if ((aidType.isInteger() || aidType.isReal()) && aidType.asReal() == 1.0)
      setupIOGraph(cw.testWindow.ioGraph, cw.dataWindow.grid3);
    else
      cw.testWindow.ioGraph.resetData();
    setScreenPointer(kPointerDefault);
    return true;
  } catch (const std::exception& e) {
    setScreenPointer(kPointerDefault);
    const ErrorInfo info = ErrorInfo::from(e);
    messageBox("Ansi96CommunicationOV_Error: " + info.description + ". " + std::to_string(info.number),
               BoxButtons::OK | BoxIcon::Exclamation);
    return false;
  }
}

}  // namespace orvalis::ansi96
