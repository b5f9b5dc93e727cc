/*
 * Turns one block of analyzer words into curves, parameters, grids and window texts.
 * Ansi87Communication drives it: it reads the analyzer's state, then the block, and lets
 * decodeAnsi87Block work on copies that replace the shared data at the very end. Inside the
 * decoding the order counts, since Ansi87CurveData takes its points from the curve buffer and its
 * labels from the decoded headers. Many words hold hundredths of a unit, and noValueWord16 marks a
 * value that was not measured.
 */
#include "coupler/Ansi87Capture.h"

#include <algorithm>
#include <exception>

#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/GridHelpers.h"
#include "coupler/AidTypeCaption.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/MeasuredContent.h"

namespace orvalis {

namespace {


double word100(std::int16_t w) { return w / 100.0; }
double round1(double v) { return roundHalfEven(v, 1); }

void setCell(GridModel& grid, int row, int col, const std::string& text) {
  try {
    grid.setTextMatrix(row, col, text);
  } catch (const std::exception&) {
    // A cell the grid does not have costs only that cell.
  }
}

void setAnsiTexts(CouplerTestWindowModel& w, TestDataWindowModel& d) { showAnsi87KindTexts(testStateAnsi87, w, d); }
void setAcicTexts(CouplerTestWindowModel& w, TestDataWindowModel& d) { showAnsi87KindTexts(testStateAcic, w, d); }

// One box filled from one word: zero text, unit text, entry.
void oneValueBox(const AnalyzerTestData& b, TestParamTable& params, CouplerTestWindowModel& w, const char* box,
                 int word, const char* zeroText, const char* unit, int entry) {
  const std::int16_t v = b[static_cast<std::size_t>(word)];
  if (v == 0) {
    w.boxes[box] = zeroText;
    // A word without a value leaves both the box and the entry as they were. Otherwise the rounded
    // number is what is shown and also what is stored: 1234 becomes 12.3 in both places.
    params.entry(entry) = 0;
  } else if (v != noValueWord16) {
    const double value = round1(word100(v));
    w.boxes[box] = numberText(value) + unit;
    params.entry(entry) = value;
  }
}

}  // namespace

// Any kind other than testStateAnsi87 gets the ACIC texts, so callers must pass one of the two
// kinds.
void showAnsi87KindTexts(std::int32_t kind, CouplerTestWindowModel& w, TestDataWindowModel& d) {
  if (kind == testStateAnsi87) {
    w.caption = d.caption = "Orvalis - ANSI S3.22 - 87 Test";
    w.boxes["HTType"] = " ANSI S3.22 - 87";
    w.label2[4] = " ANSI 87 Test Curves";
  } else {
    w.caption = d.caption = "Orvalis - ACIC Sequence";
    w.boxes["HTType"] = "ACIC Sequence Test";
    w.label2[4] = " ACIC Test Curves";
  }
}

std::optional<AnalyzerTestData> readTestDataBlock(int port, int highestWord) {
  for (;;) {
    if (sendCommand(cmdReadTestData, 0, {}, port) == linkOk) {
      // Words are counted from 0, so a highest word of 212 needs a reply of at least 213 words.
      const ReplyRead reply = getReplyData(port);
      // A block that stops short of the words the test reads is no block.
      if (!reply.shortOf(highestWord + 1)) {
        AnalyzerTestData block{};
        // Copied out because replyBuffer() serves other exchanges as well, such as the state read.
        std::copy_n(replyBuffer().begin(), testDataWords, block.begin());
        return block;
      }
      // An analyzer that answers with its refusal is there and well: the
      // cable is not the fault, and asking again changes nothing.
      if (reply.error == linkInstrumentRefused) {
        setScreenPointer(kPointerDefault);
        messageBox(testDataRefusedText, BoxButtons::OK | BoxIcon::Exclamation);
        return std::nullopt;
      }
    }
    // Reached when the command could not be sent and when the reply was short without being a
    // refusal; both are repeated only if the operator agrees.
    if (!askCommunicationRetry()) return std::nullopt;
  }
}

// Every verdict but WrongMode ends in a format text, so this is meant to be called only for a
// block that was not accepted.
std::string refusalText(CaptureVerdict verdict, std::int32_t testState) {
  if (verdict == CaptureVerdict::WrongMode) return " Analyzer is not in the same test mode with Orvalis.Cannot get a test data";
  if (testState == testStateAnsi87) return " The data is not in ANSI87 Test format. Test can not be captured. ";
  return " The data is not in CIC Test format. Test can not be captured. ";
}

void Ansi87Param(const AnalyzerTestData& b, TestParamTable& params, CouplerTestWindowModel& w) {
  auto word = [&](int i) { return b[static_cast<std::size_t>(i)]; };
  params.redim(30);

  // Frequency range F1 and F2, shown as the analyzer gave them and as they
  // are stored.
  for (int i = 0; i < 2; ++i) {
    const std::int16_t v = word(193 + i);
    if (v != noValueWord16) setCell(w.grid1, 1, i, (i == 0 ? " < " : " > ") + numberText(v));
    // The entry takes the word as it came, the no-value marker included, although the cell is then
    // left alone.
    params.entry(i + 1) = static_cast<long long>(v);
    setCell(w.grid1, 0, i, "F" + std::to_string(i + 1) + " (Hz.)");
  }

  // High-frequency or special-purpose average.
  const bool hfa = word(3) == 1000;
  // Word 3 is also the first averaging frequency shown in grid5; 1000 there selects the HFA
  // wording, any other value the SPA wording.
  w.label2[9] = hfa ? "HFA SSPL90-77" : "SPA SSPL90-77";
  w.label2[52] = hfa ? "HFA SSPL90" : "SPA SSPL90";
  w.label2[53] = "Max SSPL";
  w.label2[40] = hfa ? "HFA Freq." : "SPA Freq.";
  w.label2[39] = hfa ? "HFA FOG" : "SPA FOG";

  // Distortion and averaging frequencies.
  for (int r = 1; r <= 3; ++r) {
    // Each row fills three neighbouring entries. For r = 2, distortion word 196 goes to entry 6,
    // word 7 to entry 7 and word 4 to entry 8.
    const std::int16_t thd = word(194 + r);
    if (thd != 0 && thd != noValueWord16) {
      const double value = round1(word100(thd));
      setCell(w.grid2, r, 0, numberText(value));
      params.entry(3 * r) = value;
    } else {
      // A distortion not measured is stored so, never as 0 %.
      setCell(w.grid2, r, 0, thd == 0 ? "0" : "");
      params.entry(3 * r) = thd == 0 ? 0 : static_cast<int>(noValueWord16);
    }
    setCell(w.grid2, r, 1, std::to_string(word(5 + r)));
    params.entry(3 * r + 1) = static_cast<long long>(word(5 + r));
    setCell(w.grid5, 0, r - 1, std::to_string(word(2 + r)));
    params.entry(3 * r + 2) = static_cast<long long>(word(2 + r));
  }

  // Aid type.
  if (const auto caption = coupler::aidTypeCaption(word(9))) {
    // A code without a caption changes neither the box nor entry 12.
    w.boxes["HAidType"] = *caption;
    params.entry(12) = static_cast<int>(word(9));
  }

  // Source level of the full-on gain.
  if (word(10) == noValueWord16) {
    // Blanked on purpose, unlike in oneValueBox, so no level from an earlier test stays in view.
    w.boxes["HFogsrc"] = "";
    params.entry(13) = -32768;
  } else {
    w.boxes["HFogsrc"] = numberText(word100(word(10))) + " dB.";
    // Stored to the hundredth, without round1: 5025 is kept as 50.25.
    params.entry(13) = word100(word(10));
  }

  // Telecoil.
  if (word(11) != 0 && word(11) != noValueWord16) {
    const double value = round1(word100(word(11)));
    params.entry(14) = value;
    w.boxes["HCoil"] = numberText(value) + " dB";
  } else {
    // A word of 0 and a missing value both end here, so entry 14 does not tell them apart.
    w.boxes["HCoil"] = "OFF";
    params.entry(14) = 0;
  }

  oneValueBox(b, params, w, "HRtgCrv", 13, "0 dB.", " dB.", 27);
  oneValueBox(b, params, w, "HRtg", 103, "0 dB.", " dB.", 15);
  oneValueBox(b, params, w, "HHfa", 102, "0 dBSPL.", " dBSPL.", 16);
  if (word(102) != noValueWord16) {
    // 7700 is 77 dB in hundredths, matching the "SSPL90-77" label. A word of 8950 gives (8950 -
    // 7700) / 100 = 12.5 dB.
    w.boxes["HHfa77"] = numberText(round1((word(102) - 7700) / 100.0)) + " dB.";
  }
  oneValueBox(b, params, w, "HRLim", 192, "0 dBSPL.", " dBSPL.", 17);
  oneValueBox(b, params, w, "HBdrain", 198, "0 mA", " mA", 19);
  oneValueBox(b, params, w, "HEin", 200, "0 dB", " dB", 21);

  // The line combines two words, so it is written only when both have values; otherwise the box
  // keeps its text.
  if (word(103) != noValueWord16 && word(10) != noValueWord16) {
    w.boxes["HSpaFog"] = "At " + numberText(round1(word100(word(10)))) + " dB. : " +
                         numberText(round1(word100(word(103)))) + " dB.";
  }

  // Battery type.
  if (word(199) == noValueWord16) {
    params.entry(20) = static_cast<int>(noValueWord16);
  } else {
    // The table keeps the raw battery code, while the box shows the text looked up for it.
    params.entry(20) = static_cast<long long>(word(199));
    w.boxes["HBType"] = getBattTypeOV(word(199));
  }

  // Attack and release.
  if (word(211) == noValueWord16) {
    // Word 211 decides for both times: without an attack value the release time is not shown or
    // stored either.
    w.boxes["hAttack"] = " ";
    w.boxes["hRelease"] = " ";
    params.entry(22) = static_cast<int>(noValueWord16);
    params.entry(23) = static_cast<int>(noValueWord16);
  } else {
    w.boxes["hAttack"] = std::to_string(word(211)) + " ms at 2000 hz.";
    w.boxes["hRelease"] = std::to_string(word(212)) + " ms";
    params.entry(22) = static_cast<long long>(word(211));
    params.entry(23) = static_cast<long long>(word(212));
  }

  params.entry(24) = 4;
  // These levels are fixed here and not read from the block; they fill the third column of grid2
  // and entries 28 to 30.
  static constexpr int sourceLevels[3] = {70, 70, 65};
  for (int r = 1; r <= 3; ++r) {
    setCell(w.grid2, r, 2, std::to_string(sourceLevels[r - 1]));
    params.entry(27 + r) = sourceLevels[r - 1];
  }
}

void Ansi87CurveData(const AnalyzerTestData& b, const bool curveHasData[2], CurveTables& tables,
                     CouplerTestWindowModel& w, TestDataWindowModel& d) {
  // Both grids are emptied first, so a curve without data leaves its columns blank instead of
  // showing earlier numbers.
  clearGridCells(d.grid4);
  clearGridCells(d.grid6);
  double maximum = 0;
  std::optional<double> maximumFrequency;
  std::string maximumText = "0";

  for (int i = 0; i < 2; ++i) {
    if (!curveHasData[i]) continue;
    const auto ci = static_cast<std::size_t>(i);
    // Each curve owns a pair of columns: 0 and 1 for the first, 2 and 3 for the second.
    const int freqCol = 2 * i;
    const int valueCol = 2 * i + 1;
    const int points = tables.curveFlags[ci] ? 80 : 64;
    for (int j = 0; j < points; ++j) {
      const CurvePoint& p = tables.curveBuffer[ci][static_cast<std::size_t>(j)];
      // The row follows j, so a skipped point leaves a blank row and later points keep their
      // places.
      if (!p.level || *p.level == kMissingLevel) continue;
      const int row = d.grid4.fixedRows() + j;
      setCell(d.grid4, row, valueCol, levelText(*p.level));
      setCell(d.grid4, row, freqCol, numberText(p.frequency.value_or(0)));
      // Only the first curve counts. With the strict comparison the first of several equal peaks
      // wins, and since the search starts at 0, a curve with no level above 0 yields no frequency.
      if (i == 0 && *p.level > maximum) {
        maximum = *p.level;
        maximumText = levelText(*p.level);
        maximumFrequency = p.frequency;
      }
    }
    if (points == 64) {
      for (int j = 0; j < distortionPointSlots; ++j) {
        // The slots start at 400 Hz and go up by 100 Hz.
        const double freq = (j + 4) * 100.0;
        // The distortion words start at 86 for the first curve and 176 for the second, the same 90
        // apart as the curve headers. Slot 3 of the second curve is word 179, at 700 Hz.
        const double value = levelFromWord(b[static_cast<std::size_t>(86 + 90 * i + j)]);
        if (ci < tables.distortionBuffer.size()) {
          CurvePoint& dp = tables.distortionBuffer[ci][static_cast<std::size_t>(j)];
          dp.frequency = freq;
          dp.level = value;
        }
        const int row = d.grid6.fixedRows() + j;
        setCell(d.grid6, row, freqCol, numberText(freq));
        // The frequency is listed for every slot; the level cell stays empty where nothing was
        // measured.
        if (value != kMissingLevel) setCell(d.grid6, row, valueCol, levelText(value));
      }
    }
    const std::string label = tables.curveInfoTable.label(i + 1);
    setCell(d.grid4, 0, valueCol, label);
    setCell(d.grid6, 0, valueCol, label);
  }

  w.boxes["HMSspl"] = "Max: " + maximumText + " dB. at " +
                      (maximumFrequency ? numberText(*maximumFrequency) : std::string()) + " Hz.";
  // Entry 25 is written only if a peak was found, whereas entry 26 is always written and is then
  // 0.
  if (maximumFrequency) tables.testParamTable.entry(25) = *maximumFrequency;
  tables.testParamTable.entry(26) = maximum;
}

CaptureVerdict decodeAnsi87Block(const AnalyzerTestData& b, const Ansi87Inputs& in, CurveTables& tables,
                                 CouplerTestWindowModel& w, TestDataWindowModel& d) {
  tables.redimCurves(2);
  bool curveHasData[2] = {false, false};

  const std::int16_t testId = b[testIdWord];
  // For this id the open test and the analyzer's state must agree: state 2 with ANSI 87, state 15
  // with ACIC.
  if (testId == 213) {
    if (in.testState == testStateAnsi87 && in.analyzerState == 2) setAnsiTexts(w, d);
    else if (in.testState == testStateAcic && in.analyzerState == 15) setAcicTexts(w, d);
    else return CaptureVerdict::WrongMode;
  } else if (testId == 362) {
    // For this id the analyzer's state is not consulted. An open ACIC test is accepted on any
    // model; another open test only on the two models named below, and its captions stay
    // unchanged.
    if (in.testState == testStateAcic) setAcicTexts(w, d);
    else if (in.analyzerModel != modelQ3K && in.analyzerModel != modelQ5K) return CaptureVerdict::WrongMode;
  } else {
    return CaptureVerdict::WrongFormat;
  }

  // Place the points of both curves.
  for (int i = 0; i < 2; ++i) {
    const auto ci = static_cast<std::size_t>(i);
    const int header = ansi87CurveHeaders[i];
    const std::int16_t w0 = b[static_cast<std::size_t>(header)];
    // Kept for Ansi87CurveData, which uses this flag to walk 80 or 64 points.
    tables.curveFlags[ci] = isEightyPointCurve(w0);
    const int points = pointCount(w0);
    for (int j = 0; j < points; ++j) {
      // Points start 8 words after the header. For the first curve 64 points fill words 22 to 85,
      // just before the distortion words at 86; 80 points run on to word 101, which is why
      // distortion is read only for 64-point curves.
      const std::int16_t word = b[static_cast<std::size_t>(header + 8 + j)];
      CurvePoint& p = tables.curveBuffer[ci][static_cast<std::size_t>(j)];
      p.frequency = pointFrequency(w0, j);
      p.level = levelFromWord(word);
      // One word that is neither 0 nor the marker is enough to count the curve as present.
      // Decoding, grids, list and check boxes all depend on this flag.
      if (word != 0 && word != noValueWord16) curveHasData[i] = true;
    }
  }

  // Must run before Ansi87CurveData: it re-dimensions the parameter table, into which that
  // function then writes entries 25 and 26.
  Ansi87Param(b, tables.testParamTable, w);

  tables.curveInfoTable.redim(2);
  tables.curveHeaderTable.redim(2);
  CurveDecodeContext context{tables, in.testState, in.analyzerModel, nullptr, nullptr};
  for (int k = 1; k <= 2; ++k) {
    if (curveHasData[k - 1]) {
      decodeCurveHeader(context, TestDataWords(b), static_cast<std::int16_t>(ansi87CurveHeaders[k - 1]),
                        static_cast<std::int16_t>(k), 0, 0, 0);
    }
  }

  Ansi87CurveData(b, curveHasData, tables, w, d);

  d.list2.clear();
  for (int k = 1; k <= 2; ++k) {
    // The entry carries the curve's own number, so a second curve standing alone in the list still
    // refers to curve 2.
    if (curveHasData[k - 1]) d.list2.push_back({tables.curveInfoTable.label(k), k});
  }
  for (int k = 1; k <= 2; ++k) {
    // Both boxes are set on every capture, so a curve absent from this test does not keep a tick
    // from the last one.
    CurveCheckBox& box = w.chkCurve[static_cast<std::size_t>(k - 1)];
    if (curveHasData[k - 1]) {
      box.caption = tables.curveInfoTable.label(k);
      box.ticked = true;
      box.visible = true;
    } else {
      box.ticked = false;
      box.visible = false;
    }
  }

  // Input/output curve.
  clearGridCells(d.grid3);
  for (int m = 202; m <= 210; ++m) {
    const int row = d.grid3.fixedRows() + m - 202;
    // The input level follows from the word's position: word 206 is row 4 and stands for 50 + 5 *
    // 4 = 70. It is listed even when the output cell stays empty.
    setCell(d.grid3, row, 0, std::to_string(50 + 5 * (m - 202)));
    const std::int16_t v = b[static_cast<std::size_t>(m)];
    if (v != 0 && v != noValueWord16) setCell(d.grid3, row, 1, formatNumber(v / 100.0, "##.##"));
  }
  return CaptureVerdict::Accepted;
}

bool Ansi87Communication(CouplerTestWindowModel& testWindow, TestDataWindowModel& dataWindow) {
  CouplerTestState& state = couplerTestState();
  const int port = shellState().analyzerPortIndex;
  try {
    // The state the analyzer stands in; a failed read is a communication
    // failure, never a state of 0.
    std::int16_t analyzerState = 0;
    for (;;) {
      const bool sent = sendSyncCommand(port) == linkOk && sendCommand(cmdReadState, 0, {}, port) == linkOk;
      const ReplyRead reply = sent ? getReplyData(port) : ReplyRead{linkNoReply};
      if (sent && !reply.shortOf(2)) {
        analyzerState = replyBuffer()[0];
        break;
      }
      if (!askCommunicationRetry()) return false;
    }
    state.analyzerState = analyzerState;
    // Taken before readTestDataBlock, whose reply fills the buffer anew.
    state.analyzerSubState = replyBuffer()[1];

    const std::optional<AnalyzerTestData> read = readTestDataBlock(port, ansi87HighestWord);
    // The operator has either cancelled or already been told of the refusal, so no further box is
    // shown.
    if (!read) return false;
    const AnalyzerTestData& block = *read;

    CurveTables tables = state.tables;
    CouplerTestWindowModel w = testWindow;
    TestDataWindowModel d = dataWindow;
    const Ansi87Inputs inputs{state.testState, analyzerState, identifiedAnalyzerModel()};
    const CaptureVerdict verdict = decodeAnsi87Block(block, inputs, tables, w, d);
    if (verdict != CaptureVerdict::Accepted) {
      messageBox(refusalText(verdict, state.testState), BoxButtons::OK | BoxIcon::Exclamation, captureRefusalTitle);
      return false;
    }
    // A block can pass the format checks and still hold no measurement, so this check comes before
    // anything shared is replaced.
    if (!holdsMeasuredPoint(tables, d.grid3)) {
      sayNoMeasuredTest();
      return false;
    }
    // Past the last check: the three copies go in first and the flags are set after them, so the
    // flags never announce a test that is not yet in place.
    state.tables = std::move(tables);
    testWindow = std::move(w);
    dataWindow = std::move(d);
    state.newTestFlag = true;
    state.testCapturedFlag = true;
    return true;
  } catch (const std::exception&) {
    setScreenPointer(kPointerDefault);
    messageBox("Problem occured while transfering data from the analyzer.", BoxButtons::OK | BoxIcon::Exclamation);
    return false;
  }
}

}  // namespace orvalis
