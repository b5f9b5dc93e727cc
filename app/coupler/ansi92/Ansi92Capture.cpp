/*
 * Turns the analyzer's last ANSI S3.42 block into curve tables, parameter fields, window boxes and
 * grids. captureAnsi92Test runs the sequence: it reads the block, checks its identification word,
 * copies the shown test, lets decodeAnsi92Block fill the copies and moves them over the shared
 * state at the end. The decoding has a fixed order, because the grids and the curve list print
 * labels and points that earlier steps put into the tables. Battery values and the level setting
 * are not in the block; they are asked of the analyzer during the decoding through the function
 * pointers of Ansi92Exchanges.
 */
#include "coupler/ansi92/Ansi92Capture.h"

#include <exception>

#include "coupler/Ansi87Capture.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/MeasuredContent.h"
#include "coupler/TestGrids.h"
#include "coupler/ansi87/CouplerWindowState.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/GridHelpers.h"

namespace orvalis::ansi92 {
namespace {

std::int16_t word(const AnalyzerTestData& b, int i) { return b[static_cast<std::size_t>(i)]; }

// A parameter word in hundredths, rounded to one decimal as the boxes show it.
double tenth(std::int16_t w) { return roundHalfEven(w / 100.0, 1); }

void setCell(GridModel& grid, int row, int col, const std::string& text) {
  try {
    grid.setTextMatrix(row, col, text);
  } catch (const std::exception&) {
    // A cell the grid does not have costs only that cell.
  }
}

// The frequency of point j of a curve of the block: 80-point curves arrive
// from 200 Hz on, 64-point curves follow the shared placement rule.
int blockPointFrequency(bool eightyPoints, std::int16_t w0, int j) {
  // For an 80-point curve j = 0 gives 200 Hz and j = 78 gives 8000 Hz, which is why
  // decodeAnsi92Block reads 79 points of it and not 80.
  return eightyPoints ? (j + 2) * 100 : pointFrequency(w0, j);
}

// The input/output grid: levels 50 to 90 dB SPL from words 449 to 453 and
// the mid levels between them. A level without a value stays blank, and a
// mid level shows a mean only between two values.
void fillIOGrid(const AnalyzerTestData& b, TestParamTable& params, GridModel& grid3) {
  grid3.setRows(11);
  ClearGridCol(grid3, grid3.fixedRows(), 1);
  // Field 25 records whether any output was measured: it starts at 0 and the first real value sets
  // it to 1. ANSI92Save_1 passes this grid to the saver only when it reads 1.
  params.entry(25) = 0;
  const int first = grid3.fixedRows();
  for (int i = 0; i < 5; ++i) {
    const int row = first + 2 * i;
    setCell(grid3, row, 0, std::to_string(50 + 10 * i));
    const std::int16_t w = word(b, 449 + i);
    if (w == noValueWord16) continue;
    params.entry(25) = 1;
    // The pattern ##.## has no compulsory digit, so a zero is written out directly. Other words
    // are hundredths: 8250 stands for 82.5.
    setCell(grid3, row, 1, w == 0 ? std::string("0") : formatNumber(w / 100.0, "##.##"));
  }
  for (int i = 0; i < 4; ++i) {
    const int row = first + 2 * i + 1;
    setCell(grid3, row, 0, std::to_string(55 + 10 * i));
    // The mean is worked from the grid's text, so the measured rows on both sides have to be
    // written first; that is why the mid levels get a loop of their own. With 80.2 at 50 dB and
    // 84.6 at 60 dB, the 55 dB row shows 82.4.
    const std::optional<double> below = parseNumber(grid3.textMatrix(row - 1, 1));
    const std::optional<double> above = parseNumber(grid3.textMatrix(row + 1, 1));
    if (below && above)
      setCell(grid3, row, 1, singleText((static_cast<float>(*below) + static_cast<float>(*above)) / 2.0f));
  }
}

BatteryReading batteryFromLink() { return readCommand19Values(); }

// Each curve's label reads the analyzer's level setting. Cancel on that read
// ends the capture: the curves after it do not ask again, and nothing is
// taken.
bool& levelReadCancelled() {
  // The flag outlives a single capture. captureAnsi92Test therefore clears it before the decoding
  // and looks at it afterwards; without the clearing, one Cancel would end every later capture
  // too.
  static bool cancelled = false;
  return cancelled;
}
std::optional<int> levelFromLink() {
  if (levelReadCancelled()) return std::nullopt;
  std::optional<int> level = getAnalyzerParam(12);
  if (!level) levelReadCancelled() = true;
  return level;
}

}  // namespace

// Besides its own identification word the test may arrive with a zero there, but that is accepted
// only from the two models named. A zero from another analyzer, or any other number, is refused.
bool ansi92BlockAccepted(const AnalyzerTestData& b, std::int16_t analyzerModel) {
  const std::int16_t id = b[testIdWord];
  if (id == ansi92TestId) return true;
  return id == 0 && (analyzerModel == modelQ3K || analyzerModel == modelQ5K);
}

void showAnsi92KindTexts(Ansi92WindowModel& w, TestDataWindowModel& d) {
  d.caption = w.caption = "Orvalis -  ANSI s3.42 - 1992 Test";
  w.boxes["HTType"] = "  ANSI s3.42 - 1992";
  w.label2[4] = "  ANSI 92 Test Curves";
}

// These are starting texts. Both the capture and Ansi92Open call this before they write the crest
// factor and averaging boxes from the test itself; called later, it would put the fixed texts back
// over the measured ones.
void showAnsi92FixedSettings(Ansi92WindowModel& w) {
  w.boxes["HAMethod"] = "Sngl. CH FFT";
  w.boxes["HAWindow"] = "Rectangular";
  w.boxes["HNsType"] = "Pseudo-Random";
  w.boxes["HMAvrg"] = "4 X";
  w.boxes["HFBwidth"] = "100 Hz.";
  w.boxes["HFSmooth"] = "None";
  w.boxes["HCFactor"] = "6 dB.";
  w.boxes["HMBWidth"] = "200 Hz. - 8000 Hz.";
}

BatteryReading readCommand19Values() {
  const int port = shellState().analyzerPortIndex;
  try {
    if (sendCommand(cmdQuery19, 0, {}, port) != linkOk) return {};
    const ReplyRead reply = getReplyData(port);
    // The reply buffer is read only after two words are known to have arrived; a shorter reply
    // counts as no answer, so words left from an earlier exchange are not taken for battery
    // values.
    if (reply.shortOf(2)) return {};
    BatteryReading reading;
    const std::int16_t current = replyBuffer()[0];
    // -32768 is the analyzer's word for a value it has not measured.
    if (current != noValueWord16)
      reading.current = current == 0 ? 0.0f
                                     : static_cast<float>(
                                           parseNumber(formatNumber(current / 100.0, "##.##")).value_or(0));
    reading.type = static_cast<float>(replyBuffer()[1]);
    return reading;
  } catch (const std::exception&) {
    return {};
  }
}

void showAnsi92Params(const AnalyzerTestData& b, const BatteryReading& battery, std::int16_t analyzerModel,
                      TestParamTable& params, Ansi92WindowModel& w) {
  // The table is sized for fields up to 28 here, so this has to run before fillIOGrid writes field
  // 25 and before decodeAnsi92Block writes field 27.
  params.redim(28);
  params.entry(24) = 5;

  struct Tenths {
    int word;
    const char* box;
    const char* unit;
    int field;
  };
  // Each entry ties a block word to its box, unit and table field. Word 5 holding 11234 is 112.34,
  // shown as 112.3 dBSPL. and kept as 112.3 in field 10. A word without a value empties the box
  // and leaves the field unwritten.
  for (const Tenths& t : {Tenths{5, "HNspl90", " dBSPL.", 10}, Tenths{6, "HFong", " dB.", 11},
                          Tenths{4, "HAcRef", " dB.", 12}}) {
    const std::int16_t v = word(b, t.word);
    if (v == noValueWord16) {
      w.boxes[t.box].clear();
    } else {
      w.boxes[t.box] = numberText(tenth(v)) + t.unit;
      params.entry(t.field) = tenth(v);
    }
  }
  if (word(b, 8) == noValueWord16) {
    w.boxes["HSettime"].clear();
  } else {
    // The settling time is already in whole milliseconds, so it is not divided by 100 like the
    // words above.
    w.boxes["HSettime"] = std::to_string(word(b, 8)) + " ms.";
    params.entry(13) = static_cast<long long>(word(b, 8));
  }

  // The number goes through its text because widening the float directly would carry its binary
  // remainder along: 1.23 would be stored as 1.2300000190734863.
  if (battery.current) {
    w.boxes["HBdrain"] = singleText(*battery.current) + " mA";
    // Stored as the decimal the analyzer's hundredths read as.
    params.entry(14) = parseNumber(singleText(*battery.current)).value_or(0);
  } else {
    w.boxes["HBdrain"].clear();
  }
  if (battery.type) {
    const float type = *battery.type;
    // An analyzer that answers with the no-value word gets type 0 in the table, while a query that
    // failed skips this branch and writes no type. The type box keeps its text in both cases.
    if (type == -32768.0f) {
      params.entry(15) = 0;
    } else {
      params.entry(15) = static_cast<long long>(type);
      w.boxes["HBType"] = getBattTypeOV(static_cast<std::int16_t>(type));
    }
  }

  const int crest = crestFactorOf(analyzerModel);
  params.entry(28) = crest;
  w.boxes["HCFactor"] = std::to_string(crest) + " dB.";
}

void ANSI92CurveData(const AnalyzerTestData& b, CurveTables& tables, TestDataWindowModel& d) {
  try {
    clearGridCells(d.grid4);
    clearGridCells(d.grid6);
    if (tables.distortionBuffer.size() < static_cast<std::size_t>(ansi92CurveCount))
      tables.distortionBuffer.resize(static_cast<std::size_t>(ansi92CurveCount));
    for (int k = 0; k < ansi92CurveCount; ++k) {
      const auto ck = static_cast<std::size_t>(k);
      // Each curve takes two columns, frequency then value: curve slot 2 uses columns 4 and 5, and
      // five curves need ten.
      const int freqCol = 2 * k, valueCol = 2 * k + 1;
      const std::string label = tables.curveInfoTable.label(k + 1);
      setCell(d.grid4, 0, freqCol, label);
      setCell(d.grid6, 0, freqCol, label);
      const bool eighty = tables.curveFlags.at(ck);
      // An 80-point curve uses data words 64 to 78 for its own levels, so only a 64-point curve
      // has distortion values there.
      if (!eighty) {
        for (int m = 0; m < distortionPointSlots; ++m) {
          const double freq = (m + 4) * 100.0;
          // The last slot, m = 15, would be data word 79. For curve slot 0 that is block word 97,
          // the header of the next curve, so the slot gets the missing level instead.
          const int at = ansi92DistortionDataWord + m;
          const double value =
              at > ansi92LastDataWord ? kMissingLevel : levelFromWord(word(b, ansi92FirstDataWord(k) + at));
          CurvePoint& p = tables.distortionBuffer[ck][static_cast<std::size_t>(m)];
          p.frequency = freq;
          p.level = value;
          const int row = d.grid6.fixedRows() + m;
          setCell(d.grid6, row, freqCol, numberText(freq));
          if (value != kMissingLevel) setCell(d.grid6, row, valueCol, levelText(value));
        }
      }
      const int points = eighty ? curvePointSlots : 64;
      for (int j = 0; j < points; ++j) {
        const CurvePoint& p = tables.curveBuffer.at(ck)[static_cast<std::size_t>(j)];
        // A point without a level leaves its row blank and later points do not move up, so grid
        // row j stays point j of the buffer.
        if (!p.level || *p.level == kMissingLevel) continue;
        const int row = d.grid4.fixedRows() + j;
        setCell(d.grid4, row, valueCol, levelText(*p.level));
        setCell(d.grid4, row, freqCol, numberText(p.frequency.value_or(0)));
      }
    }
  } catch (const std::exception& e) {
    // A failure in the grids is reported and ends here; decodeAnsi92Block goes on with its
    // remaining steps.
    messageBox("ANSI92CurveData_ERR: " + ErrorInfo::from(e).description);
  }
}

void decodeAnsi92Block(const AnalyzerTestData& b, const Ansi92Exchanges& x, Ansi92Capture& c) {
  CurveTables& tables = c.tables;
  tables.redimCurves(ansi92CurveCount);

  // A block accepted with a zero identification word does not set the captions, nor does one taken
  // while the program is on another test kind.
  if (b[testIdWord] == ansi92TestId && x.testState == testStateAnsi92) showAnsi92KindTexts(c.window, c.dataWindow);
  showAnsi92FixedSettings(c.window);

  for (int k = 0; k < ansi92CurveCount; ++k) {
    const auto ck = static_cast<std::size_t>(k);
    const std::int16_t w0 = word(b, ansi92HeaderWord(k));
    const bool eighty = isEightyPointCurve(w0);
    tables.curveFlags[ck] = eighty;
    // The fifth curve's last level is block word 18 + 88 * 4 + 78 = 448, directly before the
    // input/output words that start at 449.
    const int points = eighty ? 79 : 64;
    for (int j = 0; j < points; ++j) {
      CurvePoint& p = tables.curveBuffer[ck][static_cast<std::size_t>(j)];
      p.frequency = blockPointFrequency(eighty, w0, j);
      p.level = levelFromWord(word(b, ansi92FirstDataWord(k) + j));
    }
  }

  const BatteryReading battery = x.readBattery ? x.readBattery() : BatteryReading{};
  // These plain floats cannot say that nothing was measured and take 0. The boxes and the
  // parameter table work from the optional reading instead, so this 0 does not reach them.
  c.batteryCurrent = battery.current.value_or(0.0f);
  c.batteryType = battery.type.value_or(0.0f);
  showAnsi92Params(b, battery, x.analyzerModel, tables.testParamTable, c.window);

  fillIOGrid(b, tables.testParamTable, c.dataWindow.grid3);

  tables.curveInfoTable.redim(ansi92CurveCount);
  tables.curveHeaderTable.redim(ansi92CurveCount);
  CurveDecodeContext context{tables, testStateAnsi92, x.analyzerModel, nullptr, x.readLevelSetting};
  for (int n = 1; n <= ansi92CurveCount; ++n) {
    decodeCurveHeader(context, TestDataWords(b), static_cast<std::int16_t>(ansi92HeaderWord(n - 1)),
                      static_cast<std::int16_t>(n), 0, 0, 0);
    // The box is overwritten in each round and ends with the fifth curve's averaging text, whereas
    // field 27 below takes the code of curve 1.
    c.window.boxes["HMAvrg"] = tables.curveInfoTable.entry(n).field(20).text.value_or("");
  }

  ANSI92CurveData(b, tables, c.dataWindow);

  try {
    tables.testParamTable.entry(27) = tables.curveInfoTable.entry(1).field(20).code;
  } catch (const std::exception&) {
  }

  c.dataWindow.list2.clear();
  for (int n = 1; n <= ansi92CurveCount; ++n) {
    const std::string label = tables.curveInfoTable.label(n);
    c.dataWindow.list2.push_back({label, n});
    CurveCheckBox& box = c.window.chkCurve[static_cast<std::size_t>(n - 1)];
    box.caption = label;
    box.ticked = true;
    box.visible = true;
  }
}

bool captureAnsi92Test() {
  CouplerTestState& state = couplerTestState();
  ansi87::CouplerWindows& cw = ansi87::couplerWindows();
  Ansi92Flags& flags = ansi92Flags();
  const int port = shellState().analyzerPortIndex;
  try {
    // A reply that fails or stops short of the I/O words is no block.
    const std::optional<AnalyzerTestData> block = readTestDataBlock(port, ansi92HighestWord);
    if (!block) return false;
    const std::int16_t model = identifiedAnalyzerModel();
    if (!ansi92BlockAccepted(*block, model)) {
      messageBox(ansi92RefusalText, BoxButtons::OK | BoxIcon::Exclamation, captureRefusalTitle);
      return false;
    }
    Ansi92Capture c{state.tables, ansi92Window(), cw.dataWindow, 0, 0};
    // The copy of the test-data window is laid out for this test when its grid lacks the ten
    // columns or the distortion buffer is too short for the curves; setCell would otherwise drop
    // values silently.
    if (c.dataWindow.grid4.cols() < 10 || curveSlotsFor(testStateAnsi92) > static_cast<int>(c.tables.distortionBuffer.size()))
      FLoad1ujoremhit(c.dataWindow, c.tables, testStateAnsi92);
    const Ansi92Exchanges exchanges{model, state.testState, batteryFromLink, levelFromLink};
    levelReadCancelled() = false;
    decodeAnsi92Block(*block, exchanges, c);
    // Cancel does not stop decodeAnsi92Block in the middle, so the half-labelled copies are thrown
    // away here, before anything shared is touched.
    if (levelReadCancelled()) return false;
    if (!holdsMeasuredPoint(c.tables, c.dataWindow.grid3)) {
      sayNoMeasuredTest();
      return false;
    }

    // Every check that can refuse the test lies above this line. From here the copies replace the
    // shown test.
    state.tables = std::move(c.tables);
    state.testState = testStateAnsi92;
    ansi92Window() = std::move(c.window);
    // Measured now: the date and time boxes say so, and the save files it so.
    const LocalDateTime now = programClock().now();
    // The stamping follows the move of the window; done earlier on the shared window, it would be
    // overwritten by the copy.
    ansi92Window().shownRun.captured(now);
    ansi92Window().boxes["HDate"] = generalDateText(now);
    ansi92Window().boxes["HTime"] = generalTimeText(now);
    cw.dataWindow = std::move(c.dataWindow);
    flags.ansi92BatteryCurrent = c.batteryCurrent;
    flags.ansi92BatteryType = c.batteryType;
    // With both flags set, saveAnsi92Command treats the test as new and finished, so the next Save
    // writes new rows.
    flags.ansi92NewTestFlag = true;
    flags.ansi92CapturedFlag = true;
    return true;
  } catch (const std::exception&) {
    setScreenPointer(kPointerDefault);
    messageBox("Sorry! an error occured while retrieving test data through serial interface", BoxButtons::OK);
    return false;
  }
}

}  // namespace orvalis::ansi92
