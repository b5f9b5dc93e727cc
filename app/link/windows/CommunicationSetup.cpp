/*
 * Carries the choices made in the lists into the shared port indexes and baud codes, and from
 * there into the settings file. The checks work the other way: they open a device's port, ask what
 * is connected, and leave a status text and the model found in the link's state. Poll values are
 * exchanged with the analyzer itself and are not written to the file. `load` has to run first
 * because it fills the lists, and two flags keep list events from saving while lists are refilled
 * by code.
 */
#include "link/windows/CommunicationSetup.h"

#include <exception>

#include "link/AnalyzerInformation.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/BaudCodes.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkSettings.h"
#include "link/LinkState.h"
#include "shell/BaudTable.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/SettingsKept.h"

namespace orvalis {

LinkWindowsState& linkWindowsState() {
  static LinkWindowsState state;
  return state;
}

namespace {

// The window offers the table's rates up to 57600 bit/s, in table order;
// 115200, the last, stays out of the list as it always has.
constexpr std::size_t kListedBaudRates = 7;

// Returns a reference because `save` assigns the new port through it. Any device number other than
// the audiometer's means the analyzer.
int& portIndexOf(int device) {
  return device == kAudiometerDevice ? shellState().audiometerPortIndex : shellState().analyzerPortIndex;
}

// Operators see COM numbers, so index 0 reads "1".
std::string comText(int portIndex) { return std::to_string(portIndex + 1); }

std::string rateText(int portIndex) { return std::to_string(getBaudFromCode(baudCodeOfPort(portIndex))); }

// The text and model the analyzer status shows for an identified model.
struct AnalyzerName {
  const char* text;
  InstrumentModelCode model;
};
// Audiometers are named too, so one plugged into the analyzer's port is reported for what it is.
// Models not listed here are recorded as `modelNone`.
AnalyzerName analyzerNameOf(InstrumentModelCode model) {
  switch (model) {
    case modelQ9K: return {"Yarvix Q9K", modelQ9K};
    case modelKL82: return {"Yarvix KL82", modelKL82};
    case modelKL86: return {"Yarvix KL86", modelKL86};
    case modelAU47: return {"Yarvix AU47", modelAU47};
    case modelAU49: return {"Yarvix AU49", modelAU49};
    case modelQ3K: return {"Yarvix Q3K", modelQ3K};
    case modelQ5K: return {"Yarvix Q5K", modelQ5K};
    default: return {"No instrument ", modelNone};
  }
}

// A search the operator ended: where it stood, and that the device keeps its port.
std::string searchStoppedText() {
  return "Search stopped at COM Port " + comText(linkState().currentPortIndex);
}

bool readsPollParameters(InstrumentModelCode model) {
  return model == modelQ9K || model == modelKL82 || model == modelKL86 || model == modelQ3K || model == modelQ5K;
}

// Same models as `readsPollParameters` except the Q9K, whose poll values are shown but not
// changed.
bool setsPollParameters(InstrumentModelCode model) {
  return model == modelKL82 || model == modelKL86 || model == modelQ3K || model == modelQ5K;
}

// 999 is the mark for "no value", so it clears the selection instead of being looked up.
void showPollValue(ChoiceList& list, std::int16_t value) {
  if (value == kNoPollValue)
    list.selected = -1;
  else
    list.selectData(value);
}

}  // namespace

// Entry "COM Port - 3" carries 2, the port index used in memory, so a selection needs no
// conversion.
void CommunicationSetup::fillPortList(ChoiceList& list) {
  list.clear();
  for (int n = 1; n <= comPortCount; ++n) list.add("COM Port - " + std::to_string(n), n - 1);
}

// Shows the rate but carries the baud code, which is what `setBaudCodeOfPort` stores. The table
// must hold at least `kListedBaudRates` entries.
void CommunicationSetup::fillBaudList(ChoiceList& list) {
  list.clear();
  for (std::size_t i = 0; i < kListedBaudRates; ++i)
    list.add(std::to_string(kBaudTable[i].rate), kBaudTable[i].code);
}

void CommunicationSetup::load() {
  // Has to be cleared on both ways out: left true, it would make `listClicked` ignore every later
  // choice.
  loading_ = true;
  try {
    advancedOpen_ = false;
    pollDelayList_.clear();
    // Delays run from 40 to 100 and hold-offs from 10 to 100, in tens, so the defaults of 40 and
    // 20 each have an entry to select.
    for (int v = 40; v <= 100; v += 10) pollDelayList_.add(std::to_string(v), v);
    pollHoldoffList_.clear();
    for (int v = 10; v <= 100; v += 10) pollHoldoffList_.add(std::to_string(v), v);
    for (int device : {kAnalyzerDevice, kAudiometerDevice}) {
      DeviceLists& l = lists(device);
      fillPortList(l.ports);
      fillBaudList(l.bauds);
      const int port = portIndexOf(device);
      // With a negative index nothing is selected, and `save` then skips the device.
      if (port >= 0) {
        l.ports.selectData(port);
        // A code outside the listed rates, such as the one for 115200, selects nothing; `save`
        // then keeps that code as it is.
        l.bauds.selectData(baudCodeOfPort(port));
      }
    }
  } catch (const std::exception& e) {
    loading_ = false;
    showErrorMessage("SerialPortsLoad_Err: ", ErrorInfo::from(e), true);
    return;
  }
  loading_ = false;
}

void CommunicationSetup::listClicked() {
  // The first flag covers this object's own `load`, the second a refill by any window.
  if (loading_ || linkWindowsState().listFillingFlag) return;
  save();
}

// Works in three passes: memory first, then the COM numbers, then the rates. A rate belongs to a
// port, not to a device, so when both devices share a port the audiometer's selected rate, set
// last, replaces the analyzer's, and both rate writes store that same code.
void CommunicationSetup::save() {
  pushHourglassPointer();
  SettingsKept kept("The ports and line rates");
  try {
    // Remembers which devices had a port selected, so the two writing passes leave the others
    // alone.
    std::array<bool, 2> chosen{};
    for (int device : {kAnalyzerDevice, kAudiometerDevice}) {
      const DeviceLists& l = lists(device);
      // A device without a chosen port keeps the port it has: nothing is
      // written for it, rather than quietly moving it to COM1.
      const auto port = l.ports.selectedData();
      if (!port) continue;
      chosen[static_cast<std::size_t>(device)] = true;
      portIndexOf(device) = *port;
      if (const auto code = l.bauds.selectedData())
        setBaudCodeOfPort(*port, *code);
    }
    for (int device : {kAnalyzerDevice, kAudiometerDevice}) {
      if (!chosen[static_cast<std::size_t>(device)]) continue;
      const int port = portIndexOf(device);
      // The file holds COM numbers: index 2 is written as 3, and `portIndexFromSetting` turns it
      // back into 2.
      writeComPortSetting(device == kAudiometerDevice ? LinkDevice::Audiometer : LinkDevice::Analyzer, port + 1);
    }
    for (int device : {kAnalyzerDevice, kAudiometerDevice}) {
      if (!chosen[static_cast<std::size_t>(device)]) continue;
      const int port = portIndexOf(device);
      writeBaudCodeSetting(port, baudCodeOfPort(port));
    }
  } catch (const std::exception& e) {
    // Popped before the box appears, and followed by a return, so each push is matched by exactly
    // one pop.
    popMousePointer();
    showErrorMessage("writetoinifiles_ERR: ", ErrorInfo::from(e), false);
    return;
  }
  popMousePointer();
}

// Saving must come first: with the port lists already empty, `save` would find no chosen port and
// write nothing.
void CommunicationSetup::unload() {
  save();
  lists(kAnalyzerDevice).ports.clear();
  lists(kAudiometerDevice).ports.clear();
}

// The flag changes in memory before the file is written, so the choice holds for this run at once.
void CommunicationSetup::setAutoSearch(bool on) {
  shellTables().autoBaudSearch = on;
  SettingsKept kept(on ? "The choice to search for the line rate" : "The choice not to search for the line rate");
  WriteIniValue(shellState().settingsFilePath, sections::kYarvixCommunication, "AutoBaudSearch", on);
}

bool CommunicationSetup::autoSearch() const { return shellTables().autoBaudSearch; }

// Selects from the shared port index and baud code, so the lists show what is in force after a
// check. Exceptions are swallowed here so that the shared flag is cleared again and list clicks go
// on saving.
void CommunicationSetup::refreshDeviceLists(int device) {
  LinkWindowsState& state = linkWindowsState();
  state.listFillingFlag = true;
  try {
    DeviceLists& l = lists(device);
    fillPortList(l.ports);
    fillBaudList(l.bauds);
    const int port = portIndexOf(device);
    l.ports.selectData(port);
    l.bauds.selectData(baudCodeOfPort(port));
  } catch (const std::exception&) {
  }
  state.listFillingFlag = false;
}

// `comNumber` counts from 1 and is shown as given, unlike the port indexes used elsewhere here.
std::string CommunicationSetup::tryingText(int device, int comNumber) {
  return std::string(device == kAudiometerDevice ? "Looking for the audiometer" : "Looking for the analyzer") +
         " on COM Port " + std::to_string(comNumber) + " ... (Esc stops)";
}

void CommunicationSetup::checkAnalyzerButton() {
  if (autoSearch()) {
    const LinkErrorCode result = checkAnalyzerConnection();
    // Read after the check, so the text names the port the device has by then.
    const std::string com = comText(portIndexOf(kAnalyzerDevice));
    // A stopped search is tested before the result code, so it is not reported as "not found".
    status_[kAnalyzerDevice] = portSearchStopped() ? searchStoppedText()
                               : result != linkOk
                                   ? "No Yarvix analyzer found on COM Port " + com
                                   : getInstrumentModelName(linkState().identifiedModelCode) + " found on COM Port " + com;
  } else {
    checkAnalyzer();
  }
  refreshDeviceLists(kAnalyzerDevice);
}

// Follows the same steps as `checkAnalyzerButton`, with the audiometer's port, status and lists.
void CommunicationSetup::checkAudiometerButton() {
  if (autoSearch()) {
    const LinkErrorCode result = checkAudiometerConnection();
    const std::string com = comText(portIndexOf(kAudiometerDevice));
    status_[kAudiometerDevice] = portSearchStopped() ? searchStoppedText()
                                 : result != linkOk ? "No Yarvix audiometer found on COM Port " + com
                                                  : getInstrumentModelName(linkState().identifiedModelCode) +
                                                        " found on COM Port " + com;
  } else {
    checkAudiometer();
  }
  refreshDeviceLists(kAudiometerDevice);
}

// Checks only the chosen port, at whatever rate it ends up with; the notice adds that rate, while
// the status line leaves it out.
void CommunicationSetup::checkAnalyzer() {
  pushHourglassPointer();
  try {
    LinkState& link = linkState();
    const int port = portIndexOf(kAnalyzerDevice);
    closeCommPort(static_cast<std::int16_t>(port));
    std::string text;
    if (openInstrumentPort(port, 0) != linkOk) {
      text = "No instrument found on COM Port " + comText(port);
      // Clears the model of an earlier check, so an absent analyzer is not taken for a present
      // one.
      link.analyzerPortModel = modelNone;
    } else {
      const InstrumentModelCode model = identifyAnalyzer(port);
      link.identifiedModelCode = model;
      const AnalyzerName name = analyzerNameOf(model);
      link.analyzerPortMessage = name.text;
      link.analyzerPortModel = name.model;
      // Fills the poll lists at once for these models. The call opens the port and identifies the
      // analyzer again, and its own pointer push and pop nest inside this one.
      if (model == modelKL82 || model == modelQ3K || model == modelQ5K) displayPollData();
      text = link.analyzerPortMessage + " found on COM Port " + comText(port);
    }
    status_[kAnalyzerDevice] = text;
    showNotice(text + " at Baud Rate " + rateText(port));
  } catch (const std::exception& e) {
    popMousePointer();
    showErrorMessage("checkAnalyzer_ERR: ", ErrorInfo::from(e), false);
    return;
  }
  popMousePointer();
}

// Sends the identify command itself and judges the raw reply, then leaves the naming to
// `identifyAudiometerPortInstrument`. The outcomes without an instrument share the block at the
// end.
void CommunicationSetup::checkAudiometer() {
  pushHourglassPointer();
  try {
    LinkState& link = linkState();
    const int port = portIndexOf(kAudiometerDevice);
    closeCommPort(static_cast<std::int16_t>(port));
    if (openInstrumentPort(port, 0) != linkOk) {
      messageBox("Could not initialize serial port.", BoxButtons::OK, shellState().productName);
      status_[kAudiometerDevice] = "Serial port is closed.";
      // This way out returns from inside the try, so it has to pop the pointer itself.
      popMousePointer();
      return;
    }
    std::string text;
    bool found = false;
    // A result above 0 means the command failed, so no reply is read.
    if (sendCommand(cmdIdentify, 0, {}, port) > 0) {
      text = "No instrument found on COM Port " + comText(port);
    } else {
      const ReplyBuffer reply = replyOrNothing(getReplyData(port), identifyLeastWords);
      // A model word of 0 with a version of 1 or less counts as no instrument. Version 2 with
      // model 0 passes, and so does any model other than 0.
      if (reply[identifyVersionWord] > 1 || reply[identifyModelWord] != 0) {
        found = true;
        sendCommand(cmdAudReadStatus, 0, {}, port);
        // The length is tested first, so word 0 is looked at only when the reply has one. Data is
        // fetched only when that word is above 0.
        if (!getReplyData(port).shortOf(1) && link.replyBuffer[0] > 0) {
          sendCommand(cmdAudReadData, 0, {}, port);
          // Read only to take the audiometer's pending data off it.
          (void)getReplyData(port);
        }
        identifyAudiometerPortInstrument();
        text = link.audiometerPortMessage + " found on COM Port " + comText(port);
        status_[kAudiometerDevice] = text;
        showNotice(text + " at Baud Rate " + rateText(port));
      } else {
        text = "No instrument found on COM Port " + comText(port) + " at Baud Rate " + rateText(port);
      }
    }
    // Stores the text and clears the model together, so the port's record agrees with the status
    // shown.
    if (!found) {
      link.audiometerPortMessage = text;
      link.audiometerPortModel = modelNone;
      status_[kAudiometerDevice] = text;
      showNotice(text);
    }
  } catch (const std::exception& e) {
    popMousePointer();
    showErrorMessage("checkAudiometer_Error: ", ErrorInfo::from(e), false);
    return;
  }
  popMousePointer();
}

// Opening the panel talks to the analyzer; closing it does not.
void CommunicationSetup::toggleAdvanced() {
  if (!advancedOpen_) {
    advancedOpen_ = true;
    displayPollData();
  } else {
    advancedOpen_ = false;
  }
}

void CommunicationSetup::displayPollData() {
  pushHourglassPointer();
  try {
    LinkState& link = linkState();
    // Both values start as "no value", so a port that does not open, a model without poll values
    // or a short reply ends with nothing selected.
    pollDelay_ = kNoPollValue;
    pollHoldoff_ = kNoPollValue;
    const int port = portIndexOf(kAnalyzerDevice);
    if (openInstrumentPort(port) == linkOk) {
      const InstrumentModelCode model = identifyAnalyzer(port);
      link.identifiedModelCode = model;
      if (readsPollParameters(model)) {
        sendCommand(cmdReadPollParameters, 0, {}, port);
        if (!getReplyData(port).shortOf(2)) {
          // -32768 means the word holds no value. A reply of 60 and -32768 selects "60" as the
          // delay and clears the hold-off list.
          if (link.replyBuffer[0] != -32768) pollDelay_ = link.replyBuffer[0];
          if (link.replyBuffer[1] != -32768) pollHoldoff_ = link.replyBuffer[1];
        }
      }
    }
    showPollValue(pollDelayList_, pollDelay_);
    showPollValue(pollHoldoffList_, pollHoldoff_);
  } catch (const std::exception&) {
  }
  popMousePointer();
}

// Identifies the analyzer afresh before sending, so the model test applies to what is connected
// now. `errorPrefix` tells the error box which caller failed.
void CommunicationSetup::sendPollParameters(std::int16_t delay, std::int16_t holdoff, const char* errorPrefix) {
  pushHourglassPointer();
  try {
    LinkState& link = linkState();
    const int port = portIndexOf(kAnalyzerDevice);
    if (openInstrumentPort(port) != linkOk) {
      showNotice("Analyzer is not found.");
    } else {
      const InstrumentModelCode model = identifyAnalyzer(port);
      link.identifiedModelCode = model;
      if (setsPollParameters(model)) {
        // The 2 is the number of data words; the delay goes first, the same order in which
        // `displayPollData` reads them.
        sendCommand(cmdSetPollParameters, 2, {delay, holdoff}, port);
        sendSyncCommand(port);
      } else {
        showNotice("The Yarvix Analyzer connected to your computer does not support this operation");
      }
    }
  } catch (const std::exception& e) {
    popMousePointer();
    showErrorMessage(errorPrefix, ErrorInfo::from(e), false);
    return;
  }
  popMousePointer();
}

void CommunicationSetup::setPollParameters() {
  const auto delay = pollDelayList_.selectedData();
  const auto holdoff = pollHoldoffList_.selectedData();
  // A list without a selection sends -32768, the same mark `displayPollData` takes as no value.
  sendPollParameters(static_cast<std::int16_t>(delay.value_or(-32768)),
                     static_cast<std::int16_t>(holdoff.value_or(-32768)), "setPollParameters_ERR: ");
  // Reads the values back, so the lists show what the analyzer reports and not merely what was
  // chosen.
  displayPollData();
}

// Ignores the selections and sends 40 and 20, then reads back as `setPollParameters` does.
void CommunicationSetup::setDefaultPollParameters() {
  sendPollParameters(kDefaultPollDelay, kDefaultPollHoldoff, "setDefaultPollParameters_ERR: ");
  displayPollData();
}

}  // namespace orvalis
