#include "coupler/controlpanel/ControlPanel.h"
#include "coupler/CommunicationRetry.h"

#include <cctype>
#include <exception>

#include "link/AnalyzerInformation.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "link/LinkState.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "testmenu/TestMenuState.h"
#include "textcase/NameCase.h"

namespace orvalis::controlpanel {

namespace {

constexpr const char* kOnlyFourCurves = "The control panel shows curves 1 to 4 only.";

int port() { return shellState().analyzerPortIndex; }

// One command whose link result nobody looks at. Its answer is awaited all
// the same, so a command is through before the next port reopening (the
// instrument check closes the port) could drop it.
void send(std::int16_t code, std::initializer_list<std::int16_t> data = {}) {
  if (sendCommand(code, static_cast<std::int16_t>(data.size()), data, port()) == linkOk) (void)getReplyData(port());
}

// One command and the first word of its reply; nullopt when the exchange
// failed or brought no word, which is never read as a 0.
std::optional<std::int16_t> readWord(std::int16_t code) {
  if (sendCommand(code, 0, {}, port()) != linkOk) return std::nullopt;
  if (getReplyData(port()).shortOf(1)) return std::nullopt;
  return replyBuffer()[0];
}

void pressKey(std::int16_t key) { send(cmdPressKey, {key}); }

// Reads the analyzer's current curve. A curve beyond the panel's four is not
// taken: the slots and grids hold four curves only.
bool readCurrentCurve(ControlPanel& panel) {
  // Without an answer the current curve is not known: the operator is told,
  // rather than the panel falling back to curve 1.
  std::optional<std::int16_t> read;
  if (!retryExchange([&] { return (read = readWord(cmdReadCurveStatus)).has_value(); }, BoxIcon::None)) return false;
  const std::int16_t status = *read;
  if (status < 0 || status >= kCurves) {
    messageBox(kOnlyFourCurves);
    return false;
  }
  panel.cpCurrentCurve = static_cast<std::uint8_t>(status + 1);
  applyCurrentCurveHighlight(panel);
  return true;
}

// A reading that did not come leaves the text as it was.
void showFrequency(ControlPanel& panel) {
  if (const auto hz = readWord(cmdReadFrequency)) panel.freqTx = std::to_string(*hz) + " Hz.";
}

void showSourceLevel(ControlPanel& panel) {
  if (const auto level = readWord(cmdReadSourceLevel)) panel.srcAmpTx = numberText(*level / 100.0) + " dB.";
}

void showClock(ControlPanel& panel) {
  const LocalDateTime now = programClock().now();
  panel.sbarDate = generalDateText(now);
  panel.sbarTime = generalTimeText(now);
  panel.sbarEar = "EAR: " + panel.earText;
}

void checkInstrument(ControlPanel& panel) {
  panel.lastInstrumentCheckMs = programClock().ticksMs();
  panel.instrumentLost = !FindInstrument();
  panel.sbar2 = linkState().analyzerPortMessage;
}

// An audiometer on the analyzer port is no front panel to work: the operator
// is told what was found there (the panel's instrument check keeps it
// current), and no analyzer key or read goes to it.
bool audiometerRefused() {
  const std::string found = audiometerOnAnalyzerPortText();
  if (found.empty()) return false;
  messageBox(found);
  return true;
}

// The loop's end, stopped. When the analyzer did not answer the last read,
// the measured curve's box goes back to what it was before the loop: a curve
// whose header and grid column were not brought up to date is saved as it
// was before, or not at all.
void endLoop(ControlPanel& panel, bool answered) {
  if (!answered && panel.cpMeasuring) panel.analyzerLeftMeasuring = true;
  panel.cpMeasuring = false;
  if (!answered && panel.boxBeforeLoop && panel.boxBeforeLoopCurve == panel.cpCurrentCurve &&
      panel.cpCurrentCurve >= 1 && panel.cpCurrentCurve <= kCurves)
    panel.crLbl1[static_cast<std::size_t>(panel.cpCurrentCurve - 1)] = *panel.boxBeforeLoop;
  panel.boxBeforeLoop.reset();
  SetCPGraphRange(panel);
  panel.cmdStartCaption = "START";
  panel.timer2Enabled = true;
  panel.loopActive = false;
  if (!answered) {
    panel.instrumentLost = true;
    panel.lastInstrumentCheckMs = programClock().ticksMs();
  }
}

}  // namespace

ControlPanel::ControlPanel() : flex1(10, 5, 1, 1), grid4(82, 8, 2, 0) {
  tables.redimCurves(kCurves);
  tables.curveInfoTable.redim(kCurves);
  tables.curveHeaderTable.redim(kCurves);
  static constexpr GraphColour colours[kCurves] = {graphRgb(64, 64, 64), graphRgb(128, 0, 128),
                                                   graphRgb(0, 0, 192), graphRgb(255, 0, 0)};
  for (int n = 0; n < kCurves; ++n) crLbl1[static_cast<std::size_t>(n)].colour = colours[n];
  buildFlex1(*this);
  FillCPDataGrid(*this);
}

void openPanelFor(ControlPanel& panel, std::optional<std::int64_t> clientCode, std::optional<std::int64_t> aidCode) {
  GraphCanvas* canvas = panel.canvas;
  panel = ControlPanel{};
  panel.canvas = canvas;
  panel.clientCode = clientCode;
  panel.aidCode = aidCode;
}

void openPanelForTestMenuAid(ControlPanel& panel) {
  navigator::TestMenuState& menu = navigator::testMenuState();
  navigator::RecordSet& aids = menu.data2;
  // The aid chosen in the test menu's outline, whose row names its owner.
  if (menu.currentAidCode > 0 && aids.currentCode("CliAidCode") != menu.currentAidCode)
    aids.findFirst("CliAidCode", menu.currentAidCode);
  std::optional<std::int64_t> client, aid;
  if (aids.hasCurrent()) {
    client = aids.currentCode("CliCode");
    aid = aids.currentCode("CliAidCode");
  }
  openPanelFor(panel, client, aid);
  if (!aids.hasCurrent()) return;
  auto text = [&](const char* column) -> std::optional<std::string> {
    try {
      const jet::Value& v = aids.current()[column];
      if (v.isNull()) return std::nullopt;
      return v.isText() ? v.asText() : numberText(static_cast<double>(v.isInteger() ? v.asInteger() : 0));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  if (auto v = text("CliName"); v && !v->empty()) panel.hName = *v;
  if (auto v = text("cliLastName"); v && !v->empty()) panel.hLName = *v;
  if (auto v = text("aidModel")) panel.hModel = *v;
  if (auto v = text("aidSerialNo")) panel.hSerial = *v;
  // The ear the aid is fitted to, which is the ear its curves are measured for.
  if (auto v = text("AidEar"); v && !v->empty()) {
    const char ear = names::upperAscii(v->front());
    panel.earText = ear == 'R' ? "Right" : ear == 'L' ? "Left" : *v;
  }
}

bool setUpPanel(ControlPanel& panel) {
  panel.cpMeasuring = false;
  panel.loopActive = false;
  panel.setUpComplete = false;
  if (openInstrumentPort(port()) != linkOk) {
    messageBox("Could not initialize, serial port control closed");
    clearMousePointers();
    return false;
  }
  FindInstrument();
  if (audiometerRefused()) return false;
  const InstrumentModelCode model = linkState().analyzerPortModel;
  if (model != modelKL82 && model != modelQ3K) return false;
  send(cmdOption56, {0});
  // An analyzer whose state did not come is taken to the main state too.
  if (readWord(cmdReadState) != std::optional<std::int16_t>{1}) {
    if (!retryExchange([] { return sendCommand(cmdSetState, 2, {1, 0}, port()) == linkOk; })) return false;
  }
  showFrequency(panel);
  showSourceLevel(panel);
  if (readCurrentCurve(panel)) SetFlex1CurveCol(panel);
  send(cmdSetRemoteControl, {1});
  showClock(panel);
  checkInstrument(panel);
  panel.setUpComplete = true;
  return true;
}

void doPanelCommand(ControlPanel& panel, int index) {
  const bool talksToTheAnalyzer = index >= 1 && index <= 12 && index != 9 && index != 10;
  if (talksToTheAnalyzer && audiometerRefused()) return;
  switch (index) {
    case 1:
      pressKey(1);
      readCurrentCurve(panel);
      break;
    case 2:
      pressKey(2);
      if (panel.cpCurrentCurve >= 1 && panel.cpCurrentCurve <= kCurves) {
        PanelCheckBox& box = panel.crLbl1[static_cast<std::size_t>(panel.cpCurrentCurve - 1)];
        box.ticked = !box.ticked;
        SetCPGraphRange(panel);
      }
      break;
    case 3:
      pressKey(3);
      if (messageBox("Do you really want to erase the curves.", BoxButtons::YesNo) == BoxAnswer::Yes) {
        pressKey(10);
        if (panel.canvas) panel.canvas->clear();
        panel.graphCleared = true;
      }
      break;
    case 4: pressKey(4); break;
    case 5:
      pressKey(5);
      messageBox("Please press 'START' button to start leveling");
      break;
    case 6: send(cmdOption56, {0}); break;
    case 7: send(cmdOption56, {1}); break;
    case 8: send(cmdOption56, {2}); break;
    case 9: SaveCPTest(panel); break;
    case 10: break;  // the window shows the data window
    case 11: send(cmdOption56, {16}); break;
    case 12: send(cmdOption56, {14}); break;
    default: break;
  }
}

bool startPanelMeasurement(ControlPanel& panel) {
  // An analyzer the panel lost (its last exchange went unanswered) is looked
  // for again first, as the panel's clock would: on a line opened afresh that
  // waits for its polls. START sent into the old line would fail at once on
  // the polls missed before, while an analyzer that came back has its first poll
  // on the way.
  if (panel.instrumentLost) checkInstrument(panel);
  if (audiometerRefused()) return false;
  // STOP stops even when the analyzer no longer answers: the loop then ends
  // its pass and closes, and the operator is not held in it.
  auto notAnswered = [&panel] {
    if (panel.loopActive && panel.cpMeasuring) {
      panel.cpMeasuring = false;
      panel.analyzerLeftMeasuring = true;
    }
    return false;
  };
  if (!readCurrentCurve(panel)) return notAnswered();
  panel.instrumentLost = false;
  const std::int16_t number = static_cast<std::int16_t>(panel.cpCurrentCurve - 1);
  // The layout decides how the loop runs: it is taken only from a whole reply.
  if (!retryExchange(
          [&] { return sendCommand(cmdReadCurve, 1, {number}, port()) == linkOk && wholePanelCurveReply(getReplyData(port())); },
          BoxIcon::None))
    return notAnswered();
  const bool eightyPoints = (replyBuffer()[1] & eightyPointMask) == 0x0400;
  bool pressStart = true;
  if (eightyPoints) {
    const std::optional<std::int16_t> running = readWord(cmdQuery55);
    if (running == 1 && panel.analyzerLeftMeasuring && !panel.loopActive) {
      // The measurement the loop lost sight of at a Cancel runs on: START
      // takes it up again. Pressing the analyzer's START would stop it, and
      // the operator who asked to start would find it stopped.
      panel.cpMeasuring = true;
      panel.timer2Enabled = false;
      pressStart = false;
    } else {
      if (running == 0) panel.cpMeasuring = false;
      if (running == 1) panel.cpMeasuring = true;
      panel.timer2Enabled = panel.cpMeasuring;
      panel.cpMeasuring = !panel.cpMeasuring;
    }
    if (running == 0 || running == 1) panel.analyzerLeftMeasuring = false;
  } else {
    panel.cpMeasuring = false;
    panel.timer2Enabled = true;
  }
  if (pressStart) pressKey(10);
  // A START while the loop runs only changes the flag: the running loop
  // finishes its pass and then closes. No second loop nests in the first.
  if (!panel.loopActive && panel.cpCurrentCurve >= 1 && panel.cpCurrentCurve <= kCurves) {
    panel.boxBeforeLoop = panel.crLbl1[static_cast<std::size_t>(panel.cpCurrentCurve - 1)];
    panel.boxBeforeLoopCurve = panel.cpCurrentCurve;
  }
  panel.loopActive = true;
  return true;
}

void spinPanel(ControlPanel& panel, int spinButton, bool up) {
  if (audiometerRefused()) return;
  if (spinButton == 1) {
    pressKey(up ? 6 : 7);
    showSourceLevel(panel);
  } else if (spinButton == 2) {
    pressKey(up ? 8 : 9);
    showFrequency(panel);
  }
}

PanelKey panelKeyFor(int vk) {
  PanelKey key;
  if (vk == 69 || vk == 101) key.action = PanelKeyAction::Exit;
  else if (vk == 83 || vk == 115) key.action = PanelKeyAction::Start;
  else if (vk == 104 || vk == 98) key = {PanelKeyAction::Spin, 0, 1, vk == 104};
  else if (vk == 102 || vk == 100) key = {PanelKeyAction::Spin, 0, 2, vk == 102};
  else if (vk >= 112 && vk <= 114) key = {PanelKeyAction::Command, vk - 111, 0, false};
  else if (vk >= 116 && vk <= 123) key = {PanelKeyAction::Command, vk - 111, 0, false};
  return key;
}

bool panelKeyReleased(ControlPanel& panel, int vk) {
  const PanelKey key = panelKeyFor(vk);
  switch (key.action) {
    case PanelKeyAction::Exit: return true;
    case PanelKeyAction::Start: startPanelMeasurement(panel); break;
    case PanelKeyAction::Command: doPanelCommand(panel, key.command); break;
    case PanelKeyAction::Spin: spinPanel(panel, key.spinButton, key.up); break;
    case PanelKeyAction::None: break;
  }
  return false;
}

void panelTimerTick(ControlPanel& panel) {
  showClock(panel);
  if (!panel.instrumentLost || programClock().ticksMs() - panel.lastInstrumentCheckMs >= kLostInstrumentCheckMs)
    checkInstrument(panel);
}

void sendRemoteOff() {
  try {
    send(cmdSetRemoteControl, {0});
  } catch (const std::exception&) {
  }
}

bool measuringPass(ControlPanel& panel) {
  panel.currentCurveSlot = panel.cpCurrentCurve;
  if (!fetchCPCurve(panel, panel.cpMeasuring)) {
    endLoop(panel, false);
    return false;
  }
  SetCPGraphRange(panel);
  panel.cmdStartCaption = "STOP";
  return panel.cpMeasuring;
}

void closingPass(ControlPanel& panel) {
  panel.cpMeasuring = false;
  panel.currentCurveSlot = panel.cpCurrentCurve;
  endLoop(panel, fetchCPCurve(panel, false));
}

void runLoopStep(ControlPanel& panel) {
  if (!panel.loopActive) return;
  try {
    if (!measuringPass(panel) && panel.loopActive) closingPass(panel);
  } catch (const std::exception& e) {
    panel.loopActive = false;
    messageBox(std::string("Sorry! an error occured. ") + e.what());
  }
}

}  // namespace orvalis::controlpanel
