/*
 * Starts, stops and feeds the fitting measurements. A start reads the window's settings into the
 * DSL or NAL context, refuses combinations that cannot be measured, shows the running state and
 * hands over to the sequence of the analyzer found on the port. All of this happens inside the
 * button click, so a STOP click gets through only when the message loop is given a turn. Both
 * sides share one running flag, so the buttons let just one run hold the analyzer, and both take
 * single points through pointReading.
 */
#include "fitting/measure/MeasurementControl.h"

#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/LevelWindow.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/MeasurementContext.h"
#include "fitting/measure/MeasurementSequences.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis::measure {

namespace {

void showModel() {
  if (auto& show = fittingMeasurement().hooks.showModel) show();
}

// The selected level text of a NAL amplitude list, 65 when none.
std::int16_t nalListLevel(const ListControl& list) {
  if (!list.hasSelection()) return 65;
  return toInt16(list.items[static_cast<std::size_t>(list.ListIndex)]).value_or(65);
}

// With nothing selected `type` keeps what the caller put in it, so startNALTest sets its default
// source type before it calls this.
void nalListType(const ListControl& list, std::int16_t& type) {
  if (list.hasSelection()) type = static_cast<std::int16_t>(list.selectedData());
}

void setDslButtonIdle() {
  FittingMeasurementState& s = fittingMeasurement();
  fittingWindowModel().measDSLButton = "START";
  s.panels.measDSLButtonColour = kIdleButtonColour;
}

void setNalButtonIdle() {
  FittingMeasurementState& s = fittingMeasurement();
  fittingWindowModel().measNALButton = "START";
  s.panels.measNALButtonColour = kIdleButtonColour;
}

// The analyzer on the analyzer port, as the sequences tell models apart.
enum class Analyzer { Q9K, KL82, KL86, Q3K, Other };

Analyzer identify() {
  const InstrumentModelCode model = identifyAnalyzer(analyzerPort());
  switch (model) {
    case modelQ9K: return Analyzer::Q9K;
    case modelKL82: return Analyzer::KL82;
    case modelKL86: return Analyzer::KL86;
    case modelQ3K:
    case modelQ5K: return Analyzer::Q3K;
    default: return Analyzer::Other;
  }
}

bool isSpeech(int type) { return type == kIcraSpeech || type == kAnsiSpeech; }

// Runs the sequence of the identified analyzer; false when it is not one.
void dispatch(bool nal, bool digitalSpeechWindow) {
  const Analyzer analyzer = identify();
  const FittingMeasurementState& s = fittingMeasurement();
  switch (analyzer) {
    case Analyzer::Q9K:
      // The flag matters for the Q9K only; the other models run their ordinary sequence for speech
      // sources as well.
      if (digitalSpeechWindow) {
        setScreenPointer(kPointerArrow);
        if (s.hooks.openQ9KDigitalSpeech) s.hooks.openQ9KDigitalSpeech();
        else showNotInstalled("The Q9K real-ear digital-speech window");
      } else {
        runQ9K(nal);
      }
      break;
    case Analyzer::KL82: runKL82(nal); break;
    case Analyzer::KL86: runKL86(nal); break;
    case Analyzer::Q3K: runQ3K(nal); break;
    case Analyzer::Other:
      setScreenPointer(kPointerDefault);
      sayNoAnalyzer();
      break;
  }
  // A run whose every reading came back without a value measured nothing.
  if (s.emptyPasses > 0 && s.storedPasses == 0) messageBox(kNoReadingText);
}

// Marks the analyzer as held for the life of a run.
class RunningScope {
 public:
  // The flag is set without looking at its old value, so whoever calls a start must have checked
  // `running` first, as the button handlers do.
  RunningScope() {
    FittingMeasurementState& s = fittingMeasurement();
    s.running = true;
    // The passes counted are this run's from its start: the last run's
    // count is no news while the analyzer is reset and asked who it is.
    s.storedPasses = s.emptyPasses = 0;
    beginAnalyzerRun();
  }
  // Runs when the start returns, after its last showModel, so a click handled during that redraw
  // cannot begin a second run.
  ~RunningScope() { fittingMeasurement().running = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
};

}  // namespace

std::string errorText(const std::string& prefix, const std::exception& e, bool withNumber) {
  const ErrorInfo error = ErrorInfo::from(e);
  std::string text = prefix + error.description;
  if (withNumber) text += ". " + std::to_string(error.number);
  return text;
}

// The caption serves as the state. Until a new run turns it to STOP, for instance while a refusal
// box is open, it still reads START, and `running` is what makes a further click do nothing.
void measDSLButton_Click() {
  if (fittingWindowModel().measDSLButton == "START") {
    if (!fittingMeasurement().running) startDSLTest();
  } else {
    fittingMeasurement().dsl.stopRequested = true;
  }
}

void measNALButton_Click() {
  if (fittingWindowModel().measNALButton == "START") {
    if (!fittingMeasurement().running) startNALTest();
  } else {
    fittingMeasurement().nal.stopRequested = true;
  }
}

void initDSLMeasuredCurve() {
  auto& curve = fittingMeasurement().dslMeasuredCurve;
  for (int i = 0; i < 10; ++i) curve[static_cast<std::size_t>(i)] = kDslMarker;
}

void resetDSLMeasurement() {
  setScreenPointer(kPointerDefault);
  fittingMeasurement().dsl.stopRequested = false;
}

void initNALMeasuredCurve() {
  auto& curve = fittingMeasurement().nalMeasuredCurve;
  for (int i = 0; i < 19; ++i) curve[static_cast<std::size_t>(i)] = kNalMarker;
}

void resetNALMeasurement() {
  setScreenPointer(kPointerDefault);
  fittingMeasurement().nal.stopRequested = false;
}

void startDSLTest() {
  FittingMeasurementState& s = fittingMeasurement();
  DSLMeasurement& m = s.dsl;
  FittingWindowModel& w = fittingWindowModel();
  RunningScope running;
  try {
    m.dataValid = true;
    setScreenPointer(kPointerHourglass);
    m.ear = static_cast<std::int16_t>(fittingState().session.DSLCurrentEar == 2 ? 2 : 1);
    const DSLEarData& record = fittingState().earRecord(m.ear);
    const bool gain = record.DSLMidLData == 2;
    const bool coupler = record.DSLMidLInput == 2;
    const std::int32_t filter = record.dslsignalFilter;
    // The checks sit in a lambda so that `return` leaves only the lambda: a refused run still goes
    // through the clean-up at the end of the function, which puts button, panel and pointer back.
    [&] {
      if (filter == 2) {
        messageBox("Please change the 'Signal Filter' setting to Yarvix or FLAT to be "
                   "able to run a measurement from a Yarvix analyzer.");
        return;
      }
      if (!coupler) {
        m.kind = gain ? kRealEarGain : kRealEarSpl;
        m.curveGroup = gain ? kGroupAidedGain : kGroupRealEarSspl;
      } else {
        m.kind = gain ? kCouplerGain : kCouplerSpl;
        m.curveGroup = gain ? kGroup2ccGain : kGroupCouplerSspl;
      }
      const std::int16_t defaultLevel = 65;
      const std::int16_t defaultType = filter == 0 ? kPureTone : kComposite;
      // Two verification curves share one source row. Curve 4 or 5 gives row 2 and selects
      // CrvLbl4[5], the odd one of the pair; a selection outside 0 to 7 falls to row 0 and
      // CrvLbl4[1].
      const int selected = w.selectedDSLCurve.verification;
      const int row = selected >= 0 && selected <= 7 ? selected / 2 : 0;
      {
        const bool previous = screenLoading();
        screenLoading() = true;
        w.CrvLbl4[static_cast<std::size_t>(2 * row + 1)].Value = true;
        screenLoading() = previous;
      }
      // Reads the same two lists as the lines below and selects an item where none was selected,
      // so the defaults below apply only if that found no matching item.
      getDSLSourceSelection(m.ear, row);
      m.sourceLevel = selectedOrDefault(w.DSLSrcVal[static_cast<std::size_t>(row)], defaultLevel);
      m.sourceType = selectedOrDefault(w.DSLSrcType[static_cast<std::size_t>(row)], defaultType);
      // Level 0 stands for spectrum mode. After this check and the next it remains possible only
      // for SPL kinds with a source other than a pure tone.
      if (isGainKind(m.kind) && m.sourceLevel == 0) {
        messageBox("Analyzer spectrum mode is only available for SPL measurements. "
                   "Please switch to SPL mode to make a spectrum measurement.");
        return;
      }
      if (m.sourceType == kPureTone && m.sourceLevel == 0) {
        messageBox("You cannot run a pure tone measurement in spectrum mode. "
                   "Please change the source type to run a spectrum measurement.");
        return;
      }
      // A 95 dB source is therefore accepted in the coupler and refused in the real ear, where 90
      // dB itself still passes.
      m.maxSourceLevel = isRealEarKind(m.kind) ? 90 : 100;
      if (m.sourceLevel > m.maxSourceLevel) {
        messageBox("Source is too high to run this test. Please change the "
                   " source amplitude level for the current selected measurement. ");
        s.panels.pnlMsg.Caption = " Source level is too High...";
        return;
      }
      // The stop request is cleared before the button reads "STOP", so that a
      // STOP pressed while the analyzer is being reset is kept.
      resetDSLMeasurement();
      // A run starts on a level window placed on every curve shown.
      renewLevelWindows();
      DSL_Draw_VerificationCurves();
      w.measDSLButton = "STOP";
      s.panels.measDSLButtonColour = kRunningButtonColour;
      s.panels.pnlMsg.Visible = true;
      initDSLMeasuredCurve();
      s.panels.pnlMsg.Caption = "Resetting the analyzer...";
      showModel();
      yieldToWindow();
      // resetDSLMeasurement put the default pointer back, so the hourglass has to be set again for
      // the run.
      setScreenPointer(kPointerHourglass);
      dispatch(false, !coupler && isSpeech(m.sourceType));
    }();
  } catch (const std::exception& e) {
    setScreenPointer(kPointerDefault);
    setDslButtonIdle();
    s.panels.pnlMsg.Visible = false;
    messageBox(errorText("startDSLTest_Error: ", e, true));
  }
  s.panels.pnlMsg.Visible = false;
  setDslButtonIdle();
  setScreenPointer(kPointerDefault);
  showModel();
}

void startNALTest() {
  FittingMeasurementState& s = fittingMeasurement();
  NALMeasurement& n = s.nal;
  FittingWindowModel& w = fittingWindowModel();
  RunningScope running;
  try {
    setScreenPointer(kPointerHourglass);
    FittingState& state = fittingState();
    const std::int32_t ear = state.session.NALCurrentEar;
    const bool flat = state.nal.NALCrvSignalOutputType.at(static_cast<std::size_t>(ear == 2 ? 2 : 1)) == 1;
    n.sourceType = flat ? kPureTone : kComposite;
    n.dslSourceType = n.sourceType;
    const bool previous = screenLoading();
    screenLoading() = true;
    // By the branches below, options 0 to 2 pick the quantity (SSPL, gain, insertion gain) and
    // options 3 and 4 the place (real ear, coupler). With both places set the real ear wins.
    const bool realEar = w.NALTargetOpt[3].Value;
    const bool coupler = !realEar && w.NALTargetOpt[4].Value;
    if (w.NALTargetOpt[0].Value) {
      if (realEar) {
        n.kind = kRealEarSpl;
        n.curveGroup = kGroupRealEarSspl;
        n.sourceLevel = 90;
        nalListType(w.NALTargetTypSPLre[0], n.sourceType);
        w.NALCrvSPLre[2].Value = true;
      } else if (coupler) {
        n.kind = kCouplerSpl;
        n.curveGroup = kGroupCouplerSspl;
        n.sourceLevel = 90;
        nalListType(w.NALTargetTypSPLc[0], n.sourceType);
        w.NALCrvSPLc[2].Value = true;
      }
    }
    if (w.NALTargetOpt[1].Value) {
      if (realEar) {
        n.kind = kRealEarGain;
        // Rows 0 to 2 are aided and row 3 is unaided. The option switched on lies three places
        // further, so row 3 sets NALCrvRA[6].
        const std::size_t a = static_cast<std::size_t>(std::clamp<int>(w.selectedNALCurveRA, 0, 3));
        n.sourceLevel = nalListLevel(w.NALTargetSrcRA[a]);
        nalListType(w.NALTargetTypRA[a], n.sourceType);
        n.curveGroup = a == 3 ? kGroupUnaided : kGroupAidedGain;
        w.NALCrvRA[a + 3].Value = true;
      } else if (coupler) {
        n.kind = kCouplerGain;
        const std::size_t c = static_cast<std::size_t>(std::clamp<int>(w.selectedNALCurve2cc, 0, 2));
        n.sourceLevel = nalListLevel(w.NALTargetSrc2cc[c]);
        nalListType(w.NALTargetTyp2cc[c], n.sourceType);
        n.curveGroup = kGroup2ccGain;
        w.NALCrv2cc[c + 3].Value = true;
      }
    }
    if (w.NALTargetOpt[2].Value) {
      n.kind = kRealEarGain;
      // Insertion gain is run as a real-ear gain whatever options 3 and 4 say. writeMidLToNAL
      // stores the result as aided gain and subtracts the unaided response to get the insertion
      // curve.
      n.curveGroup = kGroupInsertionGain;
      const std::size_t i = static_cast<std::size_t>(std::clamp<int>(w.selectedNALCurveRI, 0, 2));
      n.sourceLevel = nalListLevel(w.NALTargetSrcRI[i]);
      nalListType(w.NALTargetTypRI[i], n.sourceType);
      w.NALCrvRI[i + 3].Value = true;
    }
    screenLoading() = previous;
    [&] {
      n.maxSourceLevel = isRealEarKind(n.kind) ? 90 : 100;
      if (n.sourceLevel > n.maxSourceLevel) {
        messageBox("Source is too high to run this test. Please change the "
                   " source amplitude level. ");
        fittingWindowModel().pnlMsg2.Caption = " Source level is too High...";
        return;
      }
      // These two indexes address the NAL curve table when the run is stored: a composite source
      // at 65 dB gives level index 5 and type index 1.
      n.sourceLevelIndex = findNALSourceAmpIndex(n.sourceLevel);
      n.sourceTypeIndex = static_cast<std::int16_t>(n.sourceType - 5);
      n.dslSourceType = findDSLSrcTypeFromNAL(n.sourceType);
      resetNALMeasurement();
      // A run starts on a level window placed on every curve shown.
      renewLevelWindows();
      // The unaided curve has no graph of its own: the hook takes groups 0 to 4, so group 5 is
      // drawn with the aided gain.
      if (s.hooks.drawNalGroup) s.hooks.drawNalGroup(n.curveGroup == kGroupUnaided ? kGroupAidedGain : n.curveGroup);
      w.measNALButton = "STOP";
      s.panels.measNALButtonColour = kRunningButtonColour;
      fittingWindowModel().pnlMsg2.Visible = true;
      initNALMeasuredCurve();
      fittingWindowModel().pnlMsg2.Caption = "Resetting the analyzer...";
      showModel();
      yieldToWindow();
      setScreenPointer(kPointerHourglass);
      const bool realEarGroup = n.curveGroup == kGroupAidedGain || n.curveGroup == kGroupInsertionGain ||
                                n.curveGroup == kGroupRealEarSspl || n.curveGroup == kGroupUnaided;
      dispatch(true, realEarGroup && isSpeech(n.sourceType));
    }();
  } catch (const std::exception& e) {
    setScreenPointer(kPointerDefault);
    setNalButtonIdle();
    fittingWindowModel().pnlMsg2.Visible = false;
    messageBox(errorText("startNALTest_Error: ", e, true));
  }
  fittingWindowModel().pnlMsg2.Visible = false;
  setNalButtonIdle();
  setScreenPointer(kPointerDefault);
  showModel();
}

// Only the model is changed here; a run brings it to the window with the showModel at the end of
// its start. The stop flag is dropped last, after the analyzer has been sent its final command.
void stopDSLMeasurement() {
  FittingMeasurementState& s = fittingMeasurement();
  syncAnalyzer();
  sendToAnalyzer(cmdSetSignal, {0});
  syncAnalyzer();
  setDslButtonIdle();
  s.panels.pnlMsg.Visible = false;
  setScreenPointer(kPointerDefault);
  s.dsl.stopRequested = false;
}

void stopNALMeasurement() {
  FittingMeasurementState& s = fittingMeasurement();
  sendToAnalyzer(cmdSetSignal, {0});
  syncAnalyzer();
  setNalButtonIdle();
  fittingWindowModel().pnlMsg2.Visible = false;
  setScreenPointer(kPointerDefault);
  s.nal.stopRequested = false;
}

bool StillUnLevelled() {
  try {
    return chamberNotReady(ChamberWanted::Levelled, true);
  } catch (const std::exception& e) {
    messageBox(errorText("StillUnLevelled_Error: ", e, true));
    return true;
  }
}

namespace {

// One reading at one frequency and source level, its progress said on
// `panel`: the DSL and the NAL measurements take their points alike.
std::int16_t pointReading(StatusPanel& panel, std::int16_t frequency, std::int16_t level) {
  panel.Caption = "Source: " + std::to_string(level) + " dB. Frequency: " + std::to_string(frequency) + " Hz.";
  sendToAnalyzer(cmdSetFrequency, {frequency});
  syncAnalyzer();
  panel.Caption = " Reading the measurement data...";
  // The level goes out in hundredths of a dB, 65 dB as 6500, and the reply uses the same unit, so
  // callers divide by 100. The frequency was sent and synchronised first, so that the reading
  // belongs to this point.
  sendToAnalyzer(cmdSetSourceLevel, {static_cast<std::int16_t>(level * 100)});
  sendToAnalyzer(cmdReadPointMeasurement);
  syncAnalyzer();
  const ReplyRead read = queryAnalyzer(cmdReadPointMeasurement);
  fittingMeasurement().lastReadLost = !read.ok();
  // The reply buffer is looked at only when at least one word came; otherwise its content is no
  // reading of this point. The caller gets the marker, while lastReadLost tells a failed exchange
  // from a missing value.
  return read.shortOf(1) ? kNoReading : replyBuffer()[0];
}

float dslPointReading(std::int16_t frequency, std::int16_t level) {
  return static_cast<float>(pointReading(fittingMeasurement().panels.pnlMsg, frequency, level));
}

}  // namespace

std::int16_t readSingleFreqMeasurement(std::int16_t frequency, std::int16_t level) {
  // 0 can also be a true reading, so a caller has to test stopRequested to recognise a stop, as
  // applySignalNAL does before it calls.
  if (fittingMeasurement().nal.stopRequested) {
    fittingWindowModel().pnlMsg2.Caption = "Measurement Stopped!";
    return 0;
  }
  return pointReading(fittingWindowModel().pnlMsg2, frequency, level);
}

float applySignalDSL(std::int16_t frequencyIndex) {
  float value = 0;
  try {
    // A STOP click may arrive in this yield, but the flag is not tested here: the point is still
    // read, and the caller has to look at dsl.stopRequested.
    yieldToWindow();
    const DSLMeasurement& m = fittingMeasurement().dsl;
    const std::int16_t level = m.sourceLevel;
    const std::int16_t frequency = shellTables().graphFrequencies.at(static_cast<std::size_t>(frequencyIndex));
    float raw;
    // At 250 Hz the readings are taken at 200 and 300 Hz: replies of 7000 and 7200 average to
    // 7100, which becomes 71.0 dB, or 6.0 dB for a gain with a 65 dB source.
    if ((frequency == 250 || frequency == 750) && isRealEarKind(m.kind)) {
      const float low = dslPointReading(static_cast<std::int16_t>(frequency - 50), level);
      const float high = dslPointReading(static_cast<std::int16_t>(frequency + 50), level);
      // A missing reading on either side leaves the point without a value.
      raw = (low == kNoReading || high == kNoReading) ? static_cast<float>(kNoReading) : (low + high) / 2.0f;
    } else {
      raw = dslPointReading(frequency, level);
    }
    // The marker has to leave before the scaling, which would turn -32768 into -327.7 dB, a number
    // no longer recognisable as a missing value.
    if (raw == kNoReading) return raw;
    value = static_cast<float>(roundHalfEven(raw / 100.0, 1));
    if (isGainKind(m.kind)) value = static_cast<float>(roundHalfEven(value - level, 1));
  } catch (const std::exception& e) {
    messageBox(errorText("applySignal_Error: ", e, false));
  }
  return value;
}

float applySignalNAL(std::int16_t frequency) {
  float value = 0;
  try {
    yieldToWindow();
    const NALMeasurement& n = fittingMeasurement().nal;
    // Tested after the yield, so a STOP click that came in there keeps the analyzer from being
    // asked for another point.
    if (n.stopRequested) return 0;
    const std::int16_t reading = readSingleFreqMeasurement(frequency, n.sourceLevel);
    if (reading == kNoReading) return kNoReading;
    value = static_cast<float>(roundHalfEven(reading / 100.0, 1));
    if (isGainKind(n.kind)) value = static_cast<float>(roundHalfEven(value - n.sourceLevel, 1));
  } catch (const std::exception& e) {
    messageBox(errorText("applySignal_Error: ", e, false));
  }
  return value;
}

}  // namespace orvalis::measure
