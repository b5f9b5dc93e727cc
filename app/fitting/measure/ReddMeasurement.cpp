#include "fitting/measure/ReddMeasurement.h"

#include "audiometry/AudiometerControl.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasuredRowTransfer.h"
#include "fitting/measure/MeasurementControl.h"
#include "fitting/measure/RecdMeasurement.h"
#include "fitting/measure/SourceLevel.h"
#include "fitting/measure/WatchedInstruments.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

namespace {

void yieldRun() {
  if (auto& yield = reddWindow().yield) yield();
}

int audiometerPort() { return shellState().audiometerPortIndex; }

bool analyzerKnown(InstrumentModelCode model) {
  return model == modelQ9K || model == modelKL82 || model == modelKL86 || model == modelQ3K || model == modelQ5K;
}

bool measuresRealEarItself(InstrumentModelCode model) {
  return model == modelKL82 || model == modelQ3K || model == modelQ5K;
}

// Restores the link's automatic baud search on every way out of a run.
class BaudSearchOff {
 public:
  BaudSearchOff() : saved_(shellTables().autoBaudSearch) { shellTables().autoBaudSearch = false; }
  ~BaudSearchOff() { shellTables().autoBaudSearch = saved_; }
  BaudSearchOff(const BaudSearchOff&) = delete;
  BaudSearchOff& operator=(const BaudSearchOff&) = delete;

 private:
  bool saved_;
};

std::string oneDecimal(double value) {
  const double rounded = roundHalfEven(value, 1);
  return rounded == 0 ? std::string("0") : numberText(rounded);
}

}  // namespace

ReddWindowModel& reddWindow() {
  static ReddWindowModel model;
  return model;
}

namespace {

// Whether the run gave a REDD value at any frequency.
bool reddMeasured() {
  for (const ValueLabel& label : reddWindow().lblval2)
    if (parseNumber(label.Caption)) return true;
  return false;
}

}  // namespace

void DSLREDDForm_Load() {
  ReddWindowModel& w = reddWindow();
  w.cancelRequested = false;
  w.Text1 = "50";
  w.reddEar = fittingState().session.DSLCurrentEar == 2 ? 2 : 1;
  w.writtenToSession = w.measurementMade = false;
}

void clearREDDLabels() {
  ReddWindowModel& w = reddWindow();
  w.lblval1.fill(ValueLabel{});
  w.lblval2.fill(ValueLabel{});
}

void SetUpAnalyzer() {
  try {
    yieldRun();
    const InstrumentModelCode model = linkState().identifiedModelCode;
    // A state that does not come is not state 0: the operator is told the
    // analyzer does not answer, and after his Cancel nothing more is sent.
    if (!queryWithRetry(cmdReadState, {}, 1)) return;
    const std::int16_t state = replyBuffer()[0];
    if (state == 6) {
      if (model == modelKL82) sendToAnalyzer(cmdSetState, {23, 0});
    } else if (measuresRealEarItself(model)) {
      if (state != 23) sendToAnalyzer(cmdSetState, {23, 0});
    } else {
      ExitToMainState();
      syncAnalyzer();
      sendToAnalyzer(cmdSetState, {6, 0});
    }
    if (replyOrNothing(queryAnalyzer(cmdQuery35), 1)[0] == 0) {
      const InstrumentModelCode again = identifyAnalyzer(analyzerPort());
      sendToAnalyzer(cmdSetState, {static_cast<std::int16_t>(measuresRealEarItself(again) ? 23 : 6), 0});
    }
    syncAnalyzer();
    if (linkState().identifiedModelCode == modelKL82) sendToAnalyzer(cmdSelectCurve, {0});
    sendToAnalyzer(cmdSetSourceLevel, {0});
    sendToAnalyzer(cmdOption52, {0});
    sendToAnalyzer(cmdOption4, {0});
    syncAnalyzer();
  } catch (const std::exception& e) {
    messageBox(std::string("SetUpAnalyzer_ERR: ") + e.what());
  }
}

bool prepareAnalyzerREDD() {
  ReddWindowModel& w = reddWindow();
  try {
    yieldRun();
    w.PnlCancelVisible = w.pnlMsg.Visible = true;
    // The labels no longer show a completed run: until this one completes
    // there is nothing to write, and no earlier run's values to write as its.
    clearREDDLabels();
    w.measurementMade = false;
    w.pnlMsg.Caption = "Preparing the analyzer for the REDD test...";
    SetUpAnalyzer();
    syncAnalyzer();
    // This window's check reads the level status without a sync before it.
    if (StillLevelled(false)) {
      stopREDDTest(!analyzerGivenUp());
      return false;
    }
    SetUpAnalyzer();
    // The operator gave up on an analyzer that stopped answering.
    if (analyzerGivenUp()) {
      stopREDDTest(false);
      return false;
    }
    syncAnalyzer();
    const InstrumentModelCode model = linkState().identifiedModelCode;
    if (model == modelKL86) {
      sendToAnalyzer(cmdSetSignalMode, {3});
    } else {
      syncAnalyzer();
      sendToAnalyzer(cmdSetSignalMode, {1});
    }
    sendToAnalyzer(cmdSetGainMode, {static_cast<std::int16_t>(model == modelQ9K ? 1 : 0)});
    syncAnalyzer();
    sendToAnalyzer(cmdSetSourceLevel, {0});
    syncAnalyzer();
    sendToAnalyzer(cmdSetSignal, {1});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool resetAudiometerREDD() {
  ReddWindowModel& w = reddWindow();
  try {
    // A state that could not be read is never written back over the
    // audiometer's settings: the audiometer is watched as the analyzer is.
    std::optional<audiometry::AudiometerState> state;
    const bool read = watchedStep(RunInstrument::Audiometer, [&] {
      state = audiometry::readAudiometerState();
      return state.has_value();
    });
    w.PnlCancelVisible = w.pnlMsg.Visible = true;
    w.pnlMsg.Caption = "Resetting the audiometer...";
    yieldRun();
    if (!read) return false;
    (*state)[0] = static_cast<std::int16_t>(static_cast<std::uint16_t>((*state)[0]) | 0x8080);
    if (w.reddEar == 1) {
      (*state)[10] = 0;
      (*state)[11] = 1;
    } else {
      (*state)[4] = 0;
      (*state)[5] = 1;
    }
    if (!watchedStep(RunInstrument::Audiometer, [&] {
          return audiometry::writeAudiometerState(*state) && sendSyncCommand(audiometerPort()) <= 0;
        }))
      return false;
    if (w.cancelRequested) {
      stopREDDTest();
      return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<float> readREDDPoint() {
  yieldRun();
  reddWindow().pnlMsg.Caption = " Reading the measurement data...";
  syncAnalyzer();
  // The first reading only starts the measurement; the second is the value.
  (void)queryAnalyzer(cmdReadPointMeasurement);
  syncAnalyzer();
  const std::optional<std::int16_t> read = readPointMeasurement();
  if (!read) return std::nullopt;
  return static_cast<float>(*read);
}

void stopREDDTest(bool analyzerAnswers) {
  ReddWindowModel& w = reddWindow();
  if (analyzerAnswers) {
    sendToAnalyzer(cmdSetSignal, {0});
    releaseAnalyzerPort();
  } else {
    abandonAnalyzerPort();
  }
  w.PnlCancelVisible = w.pnlMsg.Visible = false;
  setScreenPointer(kPointerDefault);
  w.cancelRequested = false;
}

void runREDDTest() {
  ReddWindowModel& w = reddWindow();
  FittingMeasurementState& fitting = fittingMeasurement();
  if (w.running || fitting.running) {
    messageBox("The analyzer is busy with another measurement.");
    return;
  }
  if (!sourceLevelStands("Text1(0)", "Source level (dB HL)", w.Text1, "The measurement does not start")) return;
  setScreenPointer(kPointerHourglass);
  yieldRun();
  // The analyzer is found as every other window finds it, at the rate the
  // port's search settles on when the search is on; the run's own exchanges
  // then go without the search.
  const InstrumentModelCode model = identifyAnalyzer(analyzerPort());
  BaudSearchOff baudSearch;
  if (!analyzerKnown(model)) {
    setScreenPointer(kPointerDefault);
    sayNoAnalyzer();
    return;
  }
  const InstrumentModelCode audiometer = getAnalyzerModel();
  if (audiometer != modelAU47 && audiometer != modelAU49) {
    setScreenPointer(kPointerDefault);
    messageBox("Please make sure you have the correct  audiometer connected!", BoxIcon::Critical,
               "Orvalis-DSL:   Error");
    return;
  }
  // The analyzer's identity is the one the sequences go by.
  linkState().identifiedModelCode = model;
  w.running = fitting.running = true;
  // Both instruments are watched: the loss of either ends the run.
  beginAnalyzerAndAudiometerRun();
  setScreenPointer(kPointerHourglass);
  w.reddLevel = sourceLevelOf(w.Text1);
  const bool analyzerReady = prepareAnalyzerREDD();
  const bool audiometerReady = resetAudiometerREDD();
  bool completed = analyzerReady && audiometerReady;
  for (std::size_t i = 0; completed && i < 10; ++i) {
    if (w.cancelRequested) {
      completed = false;
      break;
    }
    const std::int16_t f = shellTables().graphFrequencies[i];
    // The analyzer reads only once the audiometer has taken the tone: the
    // write goes out at the audiometer's next poll, and read before that
    // the probe measures the silence the last reading left. A tone the
    // audiometer did not take is no tone: nothing is read for it.
    if (!watchedStep(RunInstrument::Audiometer, [&] {
          return audiometry::audSetToneLevel(f, w.reddLevel, w.reddEar) &&
                 getReplyData(shellState().audiometerPortIndex).ok();
        })) {
      completed = false;
      break;
    }
    w.pnlMsg.Caption = "Reading output for Frequency: " + std::to_string(f) + " Hz.";
    if (model == modelQ9K) waitSeconds(0.5f);
    const std::optional<float> reading = readREDDPoint();
    if (!reading) {
      completed = false;
      break;
    }
    // The tone off before the next one.
    if (!watchedStep(RunInstrument::Audiometer, [] { return audiometry::audSaveStateAndTakeControl(); })) {
      completed = false;
      break;
    }
    const float x = *reading;
    if (x == kNoReading) {
      w.lblval1[i].Caption.clear();
      w.lblval2[i].Caption.clear();
    } else {
      const double value = roundHalfEven(x / 100.0, 1);
      w.lblval1[i].Caption = numberText(value);
      w.lblval2[i].Caption = oneDecimal(value - w.reddLevel);
    }
  }
  // However the run ends, the audiometer is released, unless it was the one
  // that stopped answering. A release that fails at the end of the tenth
  // point ends the run as any other loss does.
  const bool released =
      closingStep(RunInstrument::Audiometer, [] { return audiometry::audSaveStateAndTakeControl(); }) &&
      closingStep(RunInstrument::Audiometer, [] { return audiometry::audStopOutputs(); });
  if (completed && released && !runGivenUp()) {
    sendToAnalyzer(cmdSetSourceLevel, {0});
    sendToAnalyzer(cmdSetSignal, {0});
    releaseAnalyzerPort();
    w.PnlCancelVisible = w.pnlMsg.Visible = false;
    w.measurementMade = true;
    w.writtenToSession = false;
  } else {
    stopREDDTest(!analyzerGivenUp());
    // The values read before the run ended stay in view; the window says
    // they are no measurement, as Write then does.
    if (reddMeasured()) {
      w.pnlMsg.Caption = kReddRunIncompleteText;
      w.pnlMsg.Visible = true;
    }
  }
  setScreenPointer(kPointerDefault);
  w.running = fitting.running = false;
}

bool writeREDDToDSL() {
  ReddWindowModel& w = reddWindow();
  // A run whose every reading came back without a value is no REDD: writing
  // it would mark the ear's REDD as measured with nothing in it.
  if (!w.measurementMade || !reddMeasured()) {
    messageBox(reddMeasured() ? std::string("There is no REDD measurement to write. ") + kReddRunIncompleteText
                              : std::string("There is no REDD measurement to write."));
    return false;
  }
  HourglassScope hourglass;
  try {
    FittingState& state = fittingState();
    const std::int32_t ear = w.reddEar == 2 ? 2 : 1;
    MeasuredRow row;
    row.ear = ear;
    row.curveCode = DSLAudREDD;
    row.nalValues = &state.transforms.reddIndividual[static_cast<std::size_t>(ear)];
    // The level the measurement was made at, whatever the box shows since.
    row.inputLevel = static_cast<float>(w.reddLevel);
    for (std::size_t i = 0; i < 10; ++i)
      row.values[i] = w.lblval2[i].Caption.empty() ? std::nullopt : parseNumber(w.lblval2[i].Caption);
    row.gridColumn = 13;
    row.measuredOption = 7;
    row.entryType = &state.nal.NALREDDEntryType[static_cast<std::size_t>(ear)];
    writeMeasuredRowToSession(row);
    w.writtenToSession = true;
    return true;
  } catch (const std::exception& e) {
    screenLoading() = false;
    setScreenPointer(kPointerDefault);
    messageBox(errorText("writeRECDToDSL_ERROR: ", e, true));
    return false;
  }
}

bool REDDTest_Exit() {
  ReddWindowModel& w = reddWindow();
  try {
    setScreenPointer(kPointerDefault);
    if (w.running) {
      w.cancelRequested = true;
      return false;
    }
    if (w.measurementMade && !w.writtenToSession && !reddMeasured()) {
      messageBox("There is no REDD measurement to write.");
    } else if (w.measurementMade && !w.writtenToSession &&
               messageBox("Do you want to save the REDD test to DSL file? ", BoxButtons::YesNo) == BoxAnswer::Yes) {
      writeREDDToDSL();
      DSL_FillGrids();
    }
  } catch (const std::exception& e) {
    messageBox(errorText("RECDTest_Exit: ", e, true));
  }
  return true;
}

}  // namespace orvalis::measure
